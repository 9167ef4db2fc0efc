// The language: values, expressions, statements, scope, procedures, errors, limits.
#include <string>

#include "MenuHost.h"

namespace halodeck::mel::testing {
namespace {

// Pairs a script with the value it must leave, and each table row goes through expectValues, which
// runs it in a fresh UiModel and Interpreter and compares Outcome::value. Tests about state that
// outlives a run build one interpreter, or a MenuHost, and call run on it repeatedly. Failures are
// read from Outcome's ok, message and line, while text printed by scripts and error reports gather
// in mel.output(). Limit tests lower mel.limits before calling run, so runaway scripts end
// quickly.
struct ValueCase {
  const char* source;
  // Rows whose last statement gives nothing, such as a bare declaration, expect a default-built
  // Value().
  Value expected;
};

// The fatal assertion below returns from this helper only, so one failing script skips the rest of
// its table while the calling test carries on. Such assertions need a function returning void.
void expectValues(const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.source);
    // A new model and interpreter per row keep rows independent. Several tables declare $a as int
    // in one row and as string[] in another, which a shared interpreter would refuse as already
    // declared. The model is declared first, so it is destroyed after the interpreter built on it.
    UiModel ui;
    Interpreter mel(ui);
    Outcome o = mel.run(c.source);
    ASSERT_TRUE(o.ok) << c.source << ": line " << o.line << ": " << o.message;
    EXPECT_TRUE(sameValue(o.value, c.expected)) << c.source;
  }
}

// A string is read as far as it looks like a number, separately for each target type. " -3.5e1x"
// gives -3 as an integer, stopping at the dot, but -35.0 as a float, which takes the exponent too.
// The integer of a string is therefore not its float value truncated. Text without a leading
// number reads as 0.
TEST(MelValues, ScalarConversions) {
  struct Case {
    Value v;
    std::string text;
    // Integers are 64 bits wide and saturate: both 1e300 and the twenty-digit string must give
    // 9223372036854775807 instead of wrapping.
    long long asInt;
    double asFloat;
  };
  const std::vector<Case> cases = {
      {I(-42), "-42", -42, -42.0},
      {F(2.0), "2", 2, 2.0},
      {F(-2.75), "-2.75", -2, -2.75},
      {F(1e300), "1e+300", 9223372036854775807LL, 1e300},
      {S("12abc"), "12abc", 12, 12.0},
      {S(" -3.5e1x"), " -3.5e1x", -3, -35.0},
      {S("abc"), "abc", 0, 0.0},
      {S("99999999999999999999"), "99999999999999999999", 9223372036854775807LL, 1e20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.v.asString(), c.text);
    EXPECT_EQ(c.v.asInt(), c.asInt) << c.text;
    // DOUBLE_EQ accepts a difference of up to four units in the last place, so parsing and
    // printing need not round alike to the last bit.
    EXPECT_DOUBLE_EQ(c.v.asFloat(), c.asFloat) << c.text;
  }
  EXPECT_EQ(SA({"a", "b"}).arraySize(), 2u);
  // A scalar reports size 0, not 1, so arraySize alone cannot tell a scalar from an empty array.
  EXPECT_EQ(I(1).arraySize(), 0u);
}

// Two integers divide to an integer truncated toward zero, so -7 / 2 is -3 and not -4; one float
// operand makes the result a float. The smallest 64-bit integer has no positive counterpart, so
// negating it or dividing it by -1 must give the same number back, where plain C++ arithmetic
// would be undefined.
TEST(MelExpressions, Arithmetic) {
  // The row mixing + * ^ fixes precedence. 2 * <<1, 1, 1>> is <<2, 2, 2>>, its cross product with
  // <<0, 1, 0>> is <<-2, 0, 2>>, and adding 1 to each component gives <<-1, 1, 3>>. In <<1, 2, 3 >
  // 2>> the single > is a comparison giving 1, and only >> closes the vector.
  expectValues({
      {"1 + 2 * 3", I(7)},
      {"(1 + 2) * 3", I(9)},
      {"7 / 2", I(3)},
      {"-7 / 2", I(-3)},
      {"7 % 3", I(1)},
      {"7.0 / 2", F(3.5)},
      {"1 + 0.5", F(1.5)},
      {"10 - 2 - 3", I(5)},
      {"2 * -3", I(-6)},
      {"0x1f + 1", I(32)},
      {"1e2", F(100.0)},
      {".5 + 1", F(1.5)},
      {"-(-9223372036854775807 - 1)", I(-9223372036854775807LL - 1)},
      {"(-9223372036854775807 - 1) / -1", I(-9223372036854775807LL - 1)},
      // vectors: + - by components, * the dot product, ^ the cross product
      {"<<1, 2, 3>>", V(1, 2, 3)},
      {"<<1, 2, 3>> + <<4, 5, 6>>", V(5, 7, 9)},
      {"<<1, 2, 3>> - <<4, 5, 6>>", V(-3, -3, -3)},
      {"<<1, 2, 3>> * <<4, 5, 6>>", F(32)},
      {"<<1, 2, 3>> ^ <<4, 5, 6>>", V(-3, 6, -3)},
      {"<<1, 0, 0>> ^ <<0, 1, 0>>", V(0, 0, 1)},
      {"<<1, 2, 3>> * 2", V(2, 4, 6)},
      {"0.5 * <<1, 2, 3>>", V(0.5, 1, 1.5)},
      {"<<2, 4, 6>> / 2", V(1, 2, 3)},
      {"<<1, 2, 3>> + 1", V(2, 3, 4)},
      {"-<<1, -2, 3>>", V(-1, 2, -3)},
      {"1 + 2 * <<1, 1, 1>> ^ <<0, 1, 0>>", V(-1, 1, 3)},  // ^ binds as * does
      {"<<1, 2, 3>> == <<1, 2, 3>>", I(1)},
      {"<<1, 2, 3>> != <<1, 2, 4>>", I(1)},
      {"<<1 + 1, 2 * 2, -1>>", V(2, 4, -1)},
      {"<<1, 2, 3 > 2>>", V(1, 2, 1)},
      {"\"v: \" + <<1, 2.5, 3>>", S("v: 1 2.5 3")},
      {"mag(<<3, 4, 0>>)", F(5)},
      {"mag <<0, 0, 2>>", F(2)},
  });
}

// The operands of + are taken from the left and the result becomes a string once one side is a
// string: "a" + 1 + 2 goes through "a1" to "a12", while 1 + 2 + "a" adds 3 first and gives "3a".
TEST(MelExpressions, StringsAndComparisons) {
  // The rows with noSuchCommand prove short-circuiting: evaluating the right side would fail with
  // an unknown command and trip the ok check. An escape the language does not know keeps its
  // backslash, as in \q.
  expectValues({
      {"\"a\" + 1 + 2", S("a12")},
      {"1 + 2 + \"a\"", S("3a")},
      {"\"x\" + 1.5", S("x1.5")},
      {"\"abc\" == \"abc\"", I(1)},
      {"\"abc\" != \"abd\"", I(1)},
      {"\"abc\" < \"abd\"", I(1)},
      {"\"b\" >= \"a\"", I(1)},
      {"\"10\" == 10", I(1)},
      {"2 < 1.5", I(0)},
      {"3 <= 3", I(1)},
      {"!0", I(1)},
      {"!\"\"", I(1)},
      {"1 && 0", I(0)},
      {"0 || 2", I(1)},
      {"0 && `noSuchCommand`", I(0)},
      {"1 || `noSuchCommand`", I(1)},
      {"1 ? \"yes\" : \"no\"", S("yes")},
      {"(true + on + yes + false)", I(3)},
      {"\"tab\\there\"", S("tab\there")},
      {"\"keep \\q\"", S("keep \\q")},
      {"/* a */ 1 // b", I(1)},
  });
}

// A declared type converts what is assigned to it, so int $i = 3.9 holds 3. Reading past the end
// of an array gives the element type's default, while writing past the end grows the array and
// fills the gap: setting $a[2] on an empty string array leaves two empty strings before "z". An
// undeclared array takes a type that holds all its elements, so {1, 2.5} is float[] and {1, "a"}
// is string[].
TEST(MelExpressions, VariablesArraysAndUpdates) {
  // A number spreads to all three components of a vector, but a string fills them in order and
  // leaves the rest 0: 2 gives <<2, 2, 2>> and "4" gives <<4, 0, 0>>. In the other direction a
  // vector turns into its magnitude, so <<3, 4, 1>> is about 5.099 and an int keeps 5. A cast
  // binds tighter than division: (float)7 / 2 is 3.5, where casting the quotient would give 3.
  expectValues({
      {"int $i = 3.9; $i", I(3)},
      {"float $f = 1; $f / 2", F(0.5)},
      {"string $s = 5; $s + 1", S("51")},
      {"int $i = \"12\"; $i", I(12)},
      {"int $i = 1; $i++; $i", I(2)},
      {"int $i = 1; $i++", I(1)},
      {"int $i = 1; ++$i", I(2)},
      {"float $f = 1.5; $f--; $f", F(0.5)},
      {"int $i = 5; $i += 2; $i -= 1", I(6)},
      {"string $s = \"a\"; $s += \"b\"; $s += 1", S("ab1")},
      {"int $a = 1, $b = 2; $a + $b", I(3)},
      {"string $a[] = {\"x\", \"y\"}; $a[1]", S("y")},
      {"string $a[] = {\"x\"}; $a[5]", S("")},
      {"int $a[] = {1}; $a[5]", I(0)},
      {"string $a[]; $a[2] = \"z\"; $a", SA({"", "", "z"})},
      {"int $a[] = {1, 2}; $a[0] += 10; $a[1]++; $a", IA({11, 3})},
      {"int $a[3]; $a", IA({0, 0, 0})},
      {"float $a[] = {1, 2.5}; $a", FA({1.0, 2.5})},
      {"$r = {1, 2.5}", FA({1.0, 2.5})},
      {"$r = {1, \"a\"}", SA({"1", "a"})},
      {"$a = {3, 4}; $a", IA({3, 4})},
      {"$n[1] = 7; $n", IA({0, 7})},
      {"string $a[] = {}; size($a)", I(0)},
      // vectors: declarations, components, conversions (a vector reads as its magnitude)
      {"vector $v; $v", V(0, 0, 0)},
      {"vector $v = <<1, 2, 3>>; $v.x + $v.y * $v.z", F(7)},
      {"vector $v = <<1, 2, 3>>; $v.z", F(3)},
      {"vector $v = 2; $v", V(2, 2, 2)},
      {"vector $v = \"1 2.5 -3\"; $v", V(1, 2.5, -3)},
      {"vector $v = \"4\"; $v", V(4, 0, 0)},
      {"float $f = <<3, 4, 0>>; $f", F(5)},
      {"int $i = <<3, 4, 1>>; $i", I(5)},
      {"string $s = <<1, 2, 3>>; $s", S("1 2 3")},
      {"$v = <<1, 0, 0>>; $v += <<0, 1, 0>>; $v *= 2; $v", V(2, 2, 0)},
      {"vector $v = <<1, 2, 3>>; $v = <<9, $v.y, $v.z>>; $v", V(9, 2, 3)},
      {"vector $v = <<1, 2, 3>>; print $v.y; $v.y", F(2)},
      {"vector $v = <<1, 2, 3>>; if ($v) $r = 1; else $r = 0; $r", I(1)},
      {"global vector $gV = <<1, 1, 1>>; proc float gx() { global vector $gV; return $gV.x; } gx()",
       F(1)},
      // casts and their function forms: truncation toward zero, leading digits
      {"(int)3.9", I(3)},
      {"(int)-3.9", I(-3)},
      {"(int)\"12abc\"", I(12)},
      {"(int)\"3.9\"", I(3)},
      {"(int)\"abc\"", I(0)},
      {"(float)\"1.5e1x\"", F(15)},
      {"(float)7 / 2", F(3.5)},
      {"(int)7.9 / 2", I(3)},
      {"(string)3.0 + \"a\"", S("3a")},
      {"(string)0.5", S("0.5")},
      {"(vector)\"1 2 3\"", V(1, 2, 3)},
      {"int(\"42\") + 1", I(43)},
      {"float(3) / 2", F(1.5)},
      {"string(12) + 3", S("123")},
      {"vector(5)", V(5, 5, 5)},
      {"int $i = 2; string($i * 3)", S("6")},
  });
}

// The for loop with two variables ends at 8 because $s takes $j before each step: 10, then 9, then
// 8. A do loop runs its body before testing, so $n goes from 10 to 11 although 10 < 3 is false.
TEST(MelStatements, ControlFlow) {
  // Inside a switch, break leaves the switch but continue goes to the enclosing loop. In the row
  // expecting 30, $i of 1 skips the addition while 0, 2 and 3 each add 10. A default placed first
  // is still chosen only when no case matches, and then falls through to the cases after it,
  // giving "da". If $inside leaked out of its switch as an int, assigning "x" would convert it to
  // 0.
  expectValues({
      {"int $s = 0; for ($i = 0; $i < 5; $i++) $s += $i; $s", I(10)},
      {"int $s = 0; for ($i = 0, $j = 10; $i < 3; $i++, $j--) $s = $j; $s", I(8)},
      {"string $o; for ($x in {\"a\", \"b\", \"c\"}) $o += $x; $o", S("abc")},
      {"int $s = 0; int $v; for ($v in {4, 5}) { $s += $v; } $s", I(9)},
      {"int $n = 0; while ($n < 4) $n++; $n", I(4)},
      {"int $n = 10; do { $n++; } while ($n < 3); $n", I(11)},
      {"int $n = 0; while (1) { $n++; if ($n == 3) break; } $n", I(3)},
      {"int $s = 0; for ($i = 0; $i < 5; $i++) { if ($i % 2) continue; $s += $i; } $s", I(6)},
      {"int $x = 2; if ($x > 3) $x = 10; else if ($x > 1) $x = 20; else $x = 30; $x", I(20)},
      {"if (\"\") $r = 1; else $r = 2; $r", I(2)},
      // switch: runs from the case equal to the value on, through the next ones until a break
      {"string $o; switch (2) { case 1: $o += \"a\"; case 2: $o += \"b\"; case 3: $o += \"c\"; } "
       "$o",
       S("bc")},
      {"string $o; switch (2) { case 1: $o += \"a\"; case 2: $o += \"b\"; break; case 3: $o += "
       "\"c\"; } $o",
       S("b")},
      {"string $o; switch (9) { case 1: $o = \"a\"; break; default: $o = \"d\"; } $o", S("d")},
      {"string $o; switch (9) { default: $o += \"d\"; case 1: $o += \"a\"; } $o", S("da")},
      {"string $o = \"-\"; switch (9) { case 1: $o = \"a\"; } $o", S("-")},
      {"string $o; switch (\"b\") { case \"a\": case \"b\": $o = \"ab\"; break; case \"c\": $o = "
       "\"c\"; } $o",
       S("ab")},
      {"string $o; switch (\"2\") { case 2: $o = \"two\"; } $o", S("two")},
      {"string $o; switch (1.0) { case 1: $o = \"one\"; } $o", S("one")},
      {"int $k = 3; string $o; switch ($k) { case $k - 1: $o = \"a\"; break; case $k: $o = \"b\"; "
       "} $o",
       S("b")},
      {"int $n = 0; for ($i = 0; $i < 4; $i++) { switch ($i) { case 1: continue; case 2: break; } "
       "$n += 10; } $n",
       I(30)},
      {"int $n = 0; while (1) { switch ($n) { default: $n++; } if ($n > 2) break; } $n", I(3)},
      {"proc string pick(int $k) { switch ($k) { case 0: return \"zero\"; } return \"other\"; } "
       "pick(0) + pick(1)",
       S("zeroother")},
      {"switch (1) { case 1: int $inside = 1; } $inside = \"x\"; $inside",
       S("x")},  // its own scope
  });
}

// A script's value comes from the last statement run, also through the body of an if. An
// initialised declaration gives the value stored, while a declaration without one, or an empty
// statement, gives nothing.
TEST(MelStatements, StatementValueIsTheLastOneRun) {
  expectValues({
      {"1; 2; 3", I(3)},
      {"string $a = \"x\"", S("x")},
      {"string $a", Value()},
      {"if (1) { 5; }", I(5)},
      {";", Value()},
  });
}

// A typed procedure that reaches its end without a return gives its type's default, 0 or <<0, 0,
// 0>>, whereas an untyped one gives nothing. Procedures can be called in command form too, where a
// word such as -flag arrives as plain text. later() can name early() although it is defined
// further on, because early exists by the time the call runs.
TEST(MelProcedures, ParametersReturnValuesAndRecursion) {
  expectValues({
      {"proc int twice(int $x) { return $x * 2; } twice(21)", I(42)},
      {"global proc int fact(int $n) { if ($n <= 1) return 1; return $n * fact($n - 1); } fact(10)",
       I(3628800)},
      {"proc string[] pair(string $a, string $b) { return {$a, $b}; } pair(\"p\", \"q\")",
       SA({"p", "q"})},
      {"proc int count(string $a[]) { return size($a); } count({\"x\", \"y\", \"z\"})", I(3)},
      {"proc float half(float $x) { return $x / 2; } half 3", F(1.5)},
      {"proc string echo(string $s) { return $s; } echo -flag", S("-flag")},
      {"proc string later() { return early(); } proc string early() { return \"e\"; } later()",
       S("e")},
      {"proc int none() { } none()", I(0)},
      {"proc nothing() { return; } nothing()", Value()},
      {"proc vector scaled(vector $v, float $k) { return $v * $k; } scaled(<<1, 2, 3>>, 2)",
       V(2, 4, 6)},
      {"proc float len(vector $v) { return mag($v); } len(<<0, 3, 4>>)", F(5)},
      {"proc vector none() { } none()", V(0, 0, 0)},
  });
  // Nothing in this test defines the OVK_ procedures: MenuHost supplies them along with the
  // interpreter.
  MenuHost host;
  Outcome o = host.mel.run("OVK_Describe(\"ab\", 3)");
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_TRUE(sameValue(o.value, S("main:ababab")));
  EXPECT_TRUE(host.mel.hasProcedure("OVK_LinkMenu"));
  EXPECT_FALSE(host.mel.hasProcedure("OVK_Missing"));
}

// One interpreter serves all these runs, so each step depends on the ones before it. Plain
// assignment at top level creates a variable whose type then stays fixed.
TEST(MelScope, TopLevelIsSharedAcrossRunsAndAssignmentDeclares) {
  UiModel ui;
  Interpreter mel(ui);
  ASSERT_TRUE(mel.run("$x = 5").ok);
  ASSERT_TRUE(mel.run("$s = \"a\"").ok);
  EXPECT_TRUE(sameValue(mel.run("$x + 1").value, I(6)));
  EXPECT_TRUE(sameValue(mel.run("$s = 3; $s").value, S("3")));  // keeps its type
  ASSERT_TRUE(mel.run("global int $g = 9").ok);
  EXPECT_TRUE(sameValue(mel.run("$g").value, I(9)));
  // The lookup takes a name with or without the $ and gives a null pointer for an unknown one.
  EXPECT_TRUE(sameValue(*mel.variable("$g"), I(9)));
  EXPECT_TRUE(sameValue(*mel.variable("x"), I(5)));
  EXPECT_EQ(mel.variable("$never"), nullptr);
  // A variable declared in a top-level block ends with the block, unlike one declared directly at
  // top level.
  ASSERT_TRUE(mel.run("{ int $blockOnly = 1; }").ok);
  EXPECT_EQ(mel.variable("$blockOnly"), nullptr);
}

// Declaring a variable again with the same type is allowed and runs its initialiser again; a
// different type is an error, and being an array counts as part of the type.
TEST(MelScope, RedeclarationAtTopLevel) {
  MenuHost host;
  // The same declaration runs three times, as a repeatedly pressed button would run it, and must
  // succeed after the first time too.
  for (int press = 0; press < 3; ++press) {
    Outcome o = host.mel.run("string $fakeStringArray[] =$gOVK_main");
    ASSERT_TRUE(o.ok) << o.message;
  }
  ASSERT_TRUE(host.mel.run("string $fakeStringArray[] = $gOVK_sub").ok);
  EXPECT_TRUE(sameValue(*host.mel.variable("$fakeStringArray"), SA({"coneBtn"})));
  ASSERT_TRUE(host.mel.run("global string $gOVKMCurrentMenu").ok);
  EXPECT_EQ(host.global("$gOVKMCurrentMenu"), "main");  // no initialiser keeps the value
  Outcome o = host.mel.run("int $fakeStringArray");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "variable $fakeStringArray is already declared as string[], not int");
  o = host.mel.run("global int $gOVK_main[]");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "global variable $gOVK_main is already declared as string[], not int[]");
}

// A procedure body sees neither top-level variables nor globals unless it declares them with
// global, even when the variable exists at the time of the call.
TEST(MelScope, ProceduresSeeOnlyTheirLocalsAndDeclaredGlobals) {
  MenuHost host;
  Outcome o = host.mel.run("global proc string peek() { return $gOVKMCurrentMenu; }\npeek()");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "undeclared variable $gOVKMCurrentMenu");
  EXPECT_EQ(o.line, 1);

  // Created in a separate run, so the variable certainly exists when seeTop fails to see it.
  ASSERT_TRUE(host.mel.run("$topOnly = 1").ok);
  o = host.mel.run("proc int seeTop() { return $topOnly; } seeTop()");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "undeclared variable $topOnly");

  // Assigning without `global` makes a local; the global stays as it was.
  ASSERT_TRUE(host.mel.run("proc shadow() { $gOVKMCurrentMenu = \"local\"; } shadow").ok);
  EXPECT_EQ(host.global("$gOVKMCurrentMenu"), "main");
  // Command form and function form reach the same procedure; the second call leaves "sub2" and the
  // counter reads "2".
  ASSERT_TRUE(host.mel.run("OVK_LinkMenu sub; OVK_LinkMenu(\"sub2\")").ok);
  EXPECT_EQ(host.global("$gOVKMCurrentMenu"), "sub2");
  EXPECT_EQ(host.global("$gLinkCount"), "2");
  EXPECT_EQ(host.mel.variable("$menu"), nullptr);  // parameters stay inside
}

struct ErrorCase {
  const char* source;
  const char* message;  // the whole message, or its start for syntax errors
  int line;
};

// Messages beginning with "syntax error" are found before the script starts; the others arise
// while it runs. Vector division works by components, so one zero component is enough for a
// division by zero even though the divisor's magnitude is not zero.
TEST(MelErrors, FailWithAMessageNamingTheLine) {
  const std::vector<ErrorCase> cases = {
      {"int $a = ;", "syntax error: unexpected ';'", 1},
      {"print \"a\";\n$x = 1\n$y = 2;", "syntax error: expected ';' after expression", 3},
      {"print \"a\"\n}", "syntax error: expected ';' after command \"print\", found '}'", 2},
      {"$x = 1;\n\n$y = (2 + ;", "syntax error: unexpected ';'", 3},
      {"print \"open", "syntax error: unterminated string", 1},
      {"/* open", "syntax error: unterminated comment", 1},
      {"if (1) {\n print 1;\n", "syntax error: expected '}' to close the block opened at line 1",
       3},
      {"break;", "syntax error: 'break' outside a loop", 1},
      {"return 1;", "syntax error: 'return' outside a procedure", 1},
      {"{ proc p() {} }", "syntax error: procedures can only be defined at top level", 1},
      {"if (1) global proc p() {}", "syntax error: procedures can only be defined at top level", 1},
      {"int $a = 99999999999999999999;", "syntax error: number too large", 1},
      {"$ = 1", "syntax error: expected a variable name after '$'", 1},
      {"$x = 1 # 2;", "syntax error: unexpected '#'", 1},
      {"print 1;\nfooBar -x 1;", "unknown command \"fooBar\"", 2},
      {"\n\nwindow -e -w 3 Nope", "window \"Nope\" not found", 3},
      {"control -e -vis 1 Ghost", "control \"Ghost\" not found", 1},
      {"print 1;\nprint $nope;", "undeclared variable $nope", 2},
      {"$n += 1", "undeclared variable $n", 1},
      {"int $a[] = \"x\";", "cannot convert string to int[] (assigning to $a)", 1},
      {"string $s = {\"a\"};", "cannot convert string[] to string (assigning to $s)", 1},
      {"string $s; $s[0] = 1;", "$s is not an array (it is string)", 1},
      {"int $a[]; $a[-1] = 1;", "index -1 of $a is out of range", 1},
      {"1 / 0", "division by zero", 1},
      {"\"a\" - 1", "operator '-' needs numbers, not a string", 1},
      {"proc f(int $x) {} f(1, 2)", "procedure \"f\" takes 1 argument, got 2", 1},
      {"proc f() { return 1; } f()",
       "procedure \"f\" has no return type, so it cannot return a value", 1},
      {"proc int f() { return; } f()", "procedure \"f\" must return a value of type int", 1},
      {"string $s = `print 1`;",
       "cannot use a command that returns nothing as string (assigning to $s)", 1},
      {"vector $v = <<1, 2>>;", "syntax error: expected ','", 1},
      {"vector $v = <<1, 2, 3, 4>>;", "syntax error: a vector has three components, not more", 1},
      {"vector $v = <<1, 2, 3;", "syntax error: expected '>>' to close the vector", 1},
      {"vector $a[] = {\"x\"};", "cannot store a string in a vector array", 1},
      {"proc f(vector $a[]) {} f(3);", "argument 1 of \"f\": cannot convert int to vector[]", 1},
      {"vector $v;\n$v.x = 1;",
       "syntax error: a vector's component cannot be assigned: assign the whole vector, as in "
       "$v = <<1, $v.y, $v.z>>",
       2},
      {"$v = <<1, \"a\", 3>>;", "a vector's components are numbers, not string", 1},
      {"int $i = 1; $i.x", "$i is not a vector (it is int), so it has no .x", 1},
      {"1 ^ 2", "operator '^' (cross product) needs two vectors", 1},
      {"<<1, 2, 3>> ^ 2", "operator '^' (cross product) needs two vectors", 1},
      {"<<1, 2, 3>> < <<2, 3, 4>>", "operator '<' cannot compare vectors", 1},
      {"<<1, 2, 3>> / <<1, 0, 1>>", "division by zero", 1},
      {"$a = {<<1, 2, 3>>, 4};", "an array cannot hold vectors and other values together", 1},
      {"int(1, 2)", "syntax error: \"int\" converts one value, not more", 1},
      {"(int){1, 2}", "cannot convert int[] to int", 1},
      {"switch (1) { print 1; }", "syntax error: expected 'case' or 'default' in the switch", 1},
      {"switch (1) {\n default: ;\n default: ; }", "syntax error: a switch has one 'default' only",
       3},
      {"switch (1) { case 1 print 1; }", "syntax error: expected ':' after 'case'", 1},
      {"switch (1) { case 1:", "syntax error: expected '}' to close the switch opened at line 1",
       1},
      {"case 1: print 1;", "syntax error: 'case' outside a switch", 1},
      {"switch (1) { case 1: continue; }", "syntax error: 'continue' outside a loop", 1},
      {"catch print 1;", "syntax error: expected '(' after 'catch'", 1},
      {"catch(1;", "syntax error: expected ')' to close 'catch('", 1},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    Outcome o = mel.run(c.source);
    SCOPED_TRACE(c.source);
    EXPECT_FALSE(o.ok);
    // rfind with start position 0 can only match at the front, so this tests for a prefix. The
    // text after it, which may name the offending token, is left free.
    EXPECT_EQ(o.message.rfind(c.message, 0), 0u) << o.message;
    EXPECT_EQ(o.line, c.line);
    // Each failure must also reach the script output in this exact form. It is searched for
    // instead of compared, because some rows print before they fail.
    std::string reported = "// Error: line " + std::to_string(c.line) + ": " + o.message + "\n";
    EXPECT_NE(mel.output().find(reported), std::string::npos) << mel.output();
  }
}

// catch gives 1 when its expression failed and 0 when it did not, and the script goes on either
// way. catchQuiet does the same without printing the error.
TEST(MelCatch, AnErrorInsideEndsOnlyThatExpressionWhichGivesOne) {
  struct Case {
    const char* source;
    Value expected;
    const char* output;  // the whole script-editor output
  };
  // Nested forms show that the inner one absorbs the error: the outer sees success and gives 0. In
  // catchQuiet(catch(...)) the outer quietness also silences the inner report. A failed expression
  // stores nothing, so $x stays "before", while an assignment that succeeds inside catch keeps its
  // effect.
  const std::vector<Case> cases = {
      {"catch(`fooBar`)", I(1), "// Error: line 1: unknown command \"fooBar\"\n"},
      {"catchQuiet(`fooBar`)", I(1), ""},
      {"catch(1 + 1)", I(0), ""},
      {"catch(`print \"ok \"`)", I(0), "ok "},
      {"catch (fooBar -x 1 \"a\")", I(1), "// Error: line 1: unknown command \"fooBar\"\n"},
      {"catch(window -e -w 3 Nope)", I(1), "// Error: line 1: window \"Nope\" not found\n"},
      {"catch(error(\"bad\"))", I(1), "// Error: line 1: bad\n"},
      {"catchQuiet(error(\"bad\")); print \"on\"", Value(), "on"},
      {"int $r = catch(`fooBar`); print \"after\"; $r", I(1),
       "// Error: line 1: unknown command \"fooBar\"\nafter"},
      {"string $x = \"before\"; if (catchQuiet($x = `fooBar`)) print \"caught\"; $x", S("before"),
       "caught"},
      {"if (!catch($y = 5)) print $y; $y", I(5), "5"},
      {"proc p() {\n  print \"in \";\n  fooBar;\n  print \"never\";\n}\ncatch(p())", I(1),
       "in // Error: line 3: unknown command \"fooBar\"\n"},
      {"catchQuiet(eval(\"fooBar\"))", I(1), ""},
      {"catch(eval(\"fooBar\"))", I(1), "// Error: line 1: unknown command \"fooBar\"\n"},
      {"catchQuiet(catch(`fooBar`))", I(0), ""},
      {"catch(catchQuiet(`fooBar`))", I(0), ""},
      {"int $n = 0; for ($i = 0; $i < 3; $i++) $n += catchQuiet(`fooBar`); $n", I(3), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    Outcome o = mel.run(c.source);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_TRUE(sameValue(o.value, c.expected));
    // Comparing the whole output also proves that the statement after the failing command in p()
    // did not run, since "never" would appear.
    EXPECT_EQ(mel.output(), c.output);
  }
}

// Limit errors must end the entire run even inside catch. Otherwise a script could catch each
// limit and start over without end.
TEST(MelCatch, LimitsThatStopRunawayScriptsAreNotCaught) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"catch(`eval \"while (1) {}\"`); print \"after\";", "loop limit exceeded"},
      {"proc r() { catch(r()); } r(); print \"after\";", "call depth exceeded"},
      {"string $big[]; $big[5000] = \"\"; catchQuiet(`eval \"while (1) size($big)\"`);",
       "work limit exceeded"},
  };
  for (const auto& [source, message] : cases) {
    SCOPED_TRACE(source);
    UiModel ui;
    Interpreter mel(ui);
    mel.limits.maxLoopIterations = 20000;
    // 1 << 20 is 1048576 units. To use them up before 20000 loop iterations, a pass must cost more
    // than 52 units, so handling $big has to be charged by its 5001 elements and not as a single
    // step.
    mel.limits.maxWork = 1 << 20;
    Outcome o = mel.run(source);
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.message.find(message), std::string::npos) << o.message;
    EXPECT_EQ(mel.output().find("after"), std::string::npos);
  }
}

// The whole source is parsed before its first statement runs, so an error at the end prevents
// everything before it. A runtime error stops at the failing statement and undoes nothing.
TEST(MelErrors, SyntaxErrorRunsNothingRuntimeErrorKeepsEarlierStatements) {
  UiModel ui;
  Interpreter mel(ui);
  Outcome o = mel.run("$x = 1; print \"ran\"; window W; proc p() {} int $y = ;");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(mel.variable("$x"), nullptr);
  EXPECT_TRUE(ui.windows.empty());
  EXPECT_FALSE(mel.hasProcedure("p"));
  // The output is not empty here, as it holds the error report, so only the printed word is looked
  // for.
  EXPECT_EQ(mel.output().find("ran"), std::string::npos);

  // Uses the same interpreter again, which also shows that a failed parse does not prevent later
  // runs.
  o = mel.run("$x = 1; window W; fooBar; $after = 2;");
  EXPECT_FALSE(o.ok);
  EXPECT_NE(mel.variable("$x"), nullptr);
  EXPECT_EQ(ui.windows.count("W"), 1u);
  EXPECT_EQ(mel.variable("$after"), nullptr);
}

TEST(MelErrors, ErrorInAProcedureFromAnEarlierRunPointsAtTheCall) {
  UiModel ui;
  Interpreter mel(ui);
  ASSERT_TRUE(mel.run("proc broken() {\n\n\n  fooBar;\n}").ok);
  Outcome o = mel.run("print 1;\nbroken;");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.line, 2);
  EXPECT_EQ(o.message, "unknown command \"fooBar\"");
}

// The expected form of one argument. A flag has its name without the dash in text and nothing in
// value; other arguments keep their spelling in text and the converted value beside it, so -.5 is
// "-.5" and -0.5.
struct RecordedArg {
  bool isFlag;
  std::string text;
  Value value;
};

// A leading dash makes a flag only when a name follows. -50 and -.5 are numbers, while a lone -
// and -3d, which is neither, become plain strings. A quoted "-e" in function form is a string too.
TEST(MelCommandForm, ArgumentsFlagsAndNegativeNumbers) {
  struct Case {
    const char* source;
    std::vector<RecordedArg> args;
  };
  const std::vector<Case> cases = {
      {"rec -tlc -50 0 OVK_ContainerWindow3",
       {{true, "tlc", Value()},
        {false, "-50", I(-50)},
        {false, "0", I(0)},
        {false, "OVK_ContainerWindow3", S("OVK_ContainerWindow3")}}},
      {"rec -e -5.5 -.5",
       {{true, "e", Value()}, {false, "-5.5", F(-5.5)}, {false, "-.5", F(-0.5)}}},
      {"rec - 3", {{false, "-", S("-")}, {false, "3", I(3)}}},
      {"rec -3d 3d 1.2.3",
       {{false, "-3d", S("-3d")}, {false, "3d", S("3d")}, {false, "1.2.3", S("1.2.3")}}},
      {"rec .. a|b|c", {{false, "..", S("..")}, {false, "a|b|c", S("a|b|c")}}},
      {"rec \"q s\" $v (1 + 2) `rec2`",
       {{false, "q s", S("q s")}, {false, "7", I(7)}, {false, "3", I(3)}, {false, "r2", S("r2")}}},
      {"rec ($v, \"x\") $arr[1]", {{false, "7", I(7)}, {false, "x", S("x")}, {false, "b", S("b")}}},
      {"rec(-1, \"-e\")", {{false, "-1", I(-1)}, {false, "-e", S("-e")}}},
      {"rec\n  -l\n  \"multi line\";",
       {{true, "l", Value()}, {false, "multi line", S("multi line")}}},
      {"rec", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    std::vector<Arg> got;
    // The handler copies its arguments out through the captured reference, as the checks happen
    // after run has returned.
    mel.defineCommand("rec", [&got](Invocation& inv) {
      got = inv.args;
      return Value();
    });
    mel.defineCommand("rec2", [](Invocation&) { return Value::makeString("r2"); });
    // A separate run sets up what the rows refer to; its top-level variables are still there for
    // the next run, so $v gives 7 and $arr[1] gives "b".
    ASSERT_TRUE(mel.run("int $v = 7; string $arr[] = {\"a\", \"b\"};").ok);
    Outcome o = mel.run(c.source);
    ASSERT_TRUE(o.ok) << o.message;
    // A fatal check, because the loop below indexes both vectors by the same k.
    ASSERT_EQ(got.size(), c.args.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].isFlag, c.args[k].isFlag) << k;
      EXPECT_EQ(got[k].text, c.args[k].text) << k;
      EXPECT_TRUE(sameValue(got[k].value, c.args[k].value)) << k;
    }
  }
}

// Deferred scripts wait in a queue that is emptied after each outermost statement, not at the end
// of the run. In the first row "1" is printed before the second statement is reached, giving
// "120", while a block counts as one statement and prints its own 0 first. Statements inside eval
// or a procedure are not outermost.
TEST(MelDeferred, RunsAfterEachOutermostStatementInOrder) {
  struct Case {
    const char* source;
    const char* output;
  };
  // Within one emptying of the queue, normal entries run before low ones and low before lowest,
  // whatever order they were added in. Priority does not reach across statements: in the last row
  // the block's 2 and 3 are done before 1 is even deferred, giving "231".
  const std::vector<Case> cases = {
      {"evalDeferred \"print 1\"; evalDeferred(\"print 2\"); print 0;", "120"},
      {"{ evalDeferred \"print 1\"; evalDeferred \"print 2\"; print 0; }", "012"},
      {"evalDeferred \"print a; evalDeferred \\\"print c\\\"; print b\"; print d;", "abcd"},
      {"eval \"evalDeferred \\\"print 1\\\"; print 2\"; print 3;", "213"},
      {"proc p() { evalDeferred \"print 1\"; print 2; } p(); print 3;", "213"},
      {"{ evalDeferred -lp \"print 3\"; evalDeferred -low \"print 2\"; evalDeferred \"print 1\"; }",
       "123"},
      {"{ evalDeferred -lowestPriority \"print 3\"; evalDeferred -lowPriority \"print 2\"; }"
       "evalDeferred \"print 1\";",
       "231"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    Outcome o = mel.run(c.source);
    ASSERT_TRUE(o.ok) << c.source << ": " << o.message;
    EXPECT_EQ(mel.output(), c.output) << c.source;
  }
}

TEST(MelDeferred, CommandsRunFromAHostCommandWaitForTheOutermostStatement) {
  UiModel ui;
  Interpreter mel(ui);
  std::string atNestedEnd;
  // The handler calls run on the interpreter that is already running it. That inner run must not
  // empty the queue, since the outer statement hostRuns has not ended.
  mel.defineCommand("hostRuns", [&](Invocation&) {
    mel.run("evalDeferred \"print later\"; print now;");
    // Taken before the handler returns, this shows that "later" had not been printed when the
    // inner run finished.
    atNestedEnd = mel.output();
    return Value();
  });
  ASSERT_TRUE(mel.run("hostRuns; print last").ok);
  EXPECT_EQ(atNestedEnd, "now");
  EXPECT_EQ(mel.output(), "nowlaterlast");
}

// The deferred script fails between the two statements. Its error goes to the output only: $x = 1
// still runs and supplies the outcome's value.
TEST(MelDeferred, ErrorsArePrintedButLeaveTheOuterOutcome) {
  UiModel ui;
  Interpreter mel(ui);
  Outcome o = mel.run("evalDeferred \"fooBar\"; $x = 1");
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_TRUE(sameValue(o.value, I(1)));
  EXPECT_NE(mel.output().find("// Error: line 1: unknown command \"fooBar\""), std::string::npos);
}

// Each kind of runaway needs a limit of its own. spin(30) is never more than 31 calls deep but
// would make 2147483647 calls in all, so calls have to count toward the loop limit as well as
// toward the depth.
TEST(MelLimits, RunawayLoopsAndRecursionEndWithAnError) {
  struct Case {
    const char* source;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"while (1) {}", "loop limit exceeded"},
      {"for (;;) ;", "loop limit exceeded"},
      {"do {} while (1);", "loop limit exceeded"},
      {"proc spin(int $n) { if ($n > 0) { spin($n - 1); spin($n - 1); } } spin(30);",
       "loop limit exceeded"},
      {"proc r(int $n) { r($n + 1); } r(0);", "call depth exceeded"},
      {"global proc e() { eval \"e\"; } e;", "call depth exceeded"},
      {"string $s = \"x\"; while (1) $s = $s + $s;", "string too long"},
      {"string $s = \"x\"; while (1) $s += $s;", "string too long"},
      {"int $a[]; $a[2000000] = 1;", "index 2000000 of $a is beyond the array size limit"},
      {"string $big[]; $big[5000] = \"\"; while (1) size($big);", "work limit exceeded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    mel.limits.maxLoopIterations = 20000;
    // 65536 characters: doubling "x" gets there in 16 rounds, and the next one must fail, long
    // before the loop limit is reached.
    mel.limits.maxStringLength = 1 << 16;
    mel.limits.maxArrayLength = 1 << 16;
    mel.limits.maxWork = 1 << 20;
    Outcome o = mel.run(c.source);
    EXPECT_FALSE(o.ok) << c.source;
    EXPECT_NE(o.message.find(c.message), std::string::npos) << c.source << " -> " << o.message;
  }
}

// Every run of again puts itself back in the queue, so emptying it would never end. The loop limit
// covers this too, and the error is only printed because deferred scripts do not change the
// outcome.
TEST(MelLimits, SelfDeferringCommandStops) {
  UiModel ui;
  Interpreter mel(ui);
  mel.limits.maxLoopIterations = 500;
  Outcome o = mel.run("global proc again() { evalDeferred \"again\"; } again;");
  EXPECT_TRUE(o.ok) << o.message;
  EXPECT_NE(mel.output().find("loop limit exceeded"), std::string::npos);
  EXPECT_TRUE(mel.run("print \"still fine\"").ok);  // the queue was dropped
  EXPECT_NE(mel.output().find("still fine"), std::string::npos);
}

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t k = 0; k < n; ++k) out += s;
  return out;
}

// These inputs would exhaust the C++ stack if nesting were followed without a bound. Unclosed rows
// must report the nesting and not the absent bracket, so depth is checked on the way in. Long
// chains such as 1 + 1 + ... count as nesting as well, although they have no brackets.
TEST(MelLimits, DeeplyNestedInputFailsCleanly) {
  const size_t n = 50000;
  const std::vector<std::string> sources = {
      repeat("(", n) + "1" + repeat(")", n),
      repeat("{", n),
      repeat("{", n) + repeat("}", n),
      repeat("1 + ", n) + "1",
      repeat("- ", n) + "1",
      repeat("!", n) + "1",
      repeat("$a = ", n) + "1",
      repeat("if (1) ", n) + "print 1;",
      repeat("print(", n),
      repeat("size({", n),
      repeat("rec (", n),
      "int $a[]; " + repeat("$a[", n) + "0" + repeat("]", n),
      repeat("1 ? ", n) + "1" + repeat(" : 1", n),
  };
  for (const std::string& src : sources) {
    SCOPED_TRACE(src);
    UiModel ui;
    Interpreter mel(ui);
    Outcome o = mel.run(src);
    EXPECT_FALSE(o.ok) << src.substr(0, 40);
    EXPECT_NE(o.message.find("nested too deeply"), std::string::npos) << o.message;
  }
  UiModel ui;
  Interpreter mel(ui);
  // Ordinary nesting must still pass: the value in 60 parentheses is 1, the chain adds 200 ones
  // and the final 1 makes 202.
  Outcome o = mel.run(repeat("(", 60) + "1" + repeat(")", 60) + " + " + repeat("1 + ", 200) + "1");
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_TRUE(sameValue(o.value, I(202)));
}

TEST(MelLimits, DeepRecursionThroughLongExpressionsEndsWithAnError) {
  // Each call evaluates a 1000-deep chain before recursing: far more C++ stack
  // than the call depth alone would use.
  UiModel ui;
  Interpreter mel(ui);
  Outcome o = mel.run("proc int down(int $n) { if ($n <= 0) return 0; return down($n - 1)" +
                      repeat(" + 0", 1000) + "; } down(10000)");
  EXPECT_FALSE(o.ok);
  // Which guard trips first depends on how much stack each call uses, so either message is
  // accepted.
  bool stopped = o.message == "nesting too deep for the stack" ||
                 o.message == "call depth exceeded";
  EXPECT_TRUE(stopped) << o.message;
  // down survives the failed run that defined it. Every added term is 0, so the result is the 0
  // returned at the bottom.
  o = mel.run("down(3)");  // the interpreter is still usable
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_TRUE(sameValue(o.value, I(0)));
}

// One character over the limit, and only spaces, so nothing but the length can cause the refusal.
TEST(MelLimits, OversizedSourceIsRefused) {
  UiModel ui;
  Interpreter mel(ui);
  mel.limits.maxSourceLength = 100;
  Outcome o = mel.run(std::string(101, ' '));
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.message.find("source too long"), std::string::npos);
}

}  // namespace
}  // namespace halodeck::mel::testing
