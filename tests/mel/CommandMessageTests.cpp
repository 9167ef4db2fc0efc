// One wording for a command given the wrong number of values or an unknown flag,
// whichever command it is, and the lexer's reading of command arguments: source
// texts and the whole messages they fail with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mel/CommandErrors.h"
#include "mel/Interpreter.h"

namespace halodeck::mel {
namespace {

struct WordingCase {
  size_t least;
  size_t most;
  Counted what;
  const char* wording;
};

TEST(CommandMessages, TheCountIsWordedWithTheRightPlural) {
  const std::vector<WordingCase> cases = {
      {0, 0, Counted::Arguments, "takes no arguments"},
      {1, 1, Counted::Arguments, "takes 1 argument"},
      {2, 2, Counted::Arguments, "takes 2 arguments"},
      {0, 1, Counted::Arguments, "takes at most 1 argument"},
      {0, 3, Counted::Arguments, "takes at most 3 arguments"},
      {1, 2, Counted::Arguments, "takes 1 or 2 arguments"},
      {2, 3, Counted::Arguments, "takes 2 or 3 arguments"},
      {1, 3, Counted::Arguments, "takes 1 to 3 arguments"},
      {1, kAnyNumber, Counted::Arguments, "takes at least 1 argument"},
      {2, kAnyNumber, Counted::Arguments, "takes at least 2 arguments"},
      {0, 0, Counted::Objects, "takes no objects"},
      {0, 1, Counted::Objects, "takes at most 1 object"},
      {1, kAnyNumber, Counted::Objects, "takes at least 1 object"},
  };
  for (const WordingCase& c : cases) {
    SCOPED_TRACE(c.wording);
    EXPECT_EQ(takesWording(c.least, c.most, c.what), c.wording);
  }
}

TEST(CommandMessages, ACountInRangePassesAndOneOutOfItFailsWithTheWholeMessage) {
  EXPECT_NO_THROW(checkCount("\"f\"", 2, 1, 3));
  EXPECT_NO_THROW(checkCount("\"f\"", 7, 0, kAnyNumber));
  try {
    checkCount("procedure \"f\"", 0, 1, 1);
    ADD_FAILURE() << "no error";
  } catch (const MelError& e) {
    EXPECT_EQ(e.message, "procedure \"f\" takes 1 argument, got 0");
  }
}

struct MessageCase {
  const char* source;
  const char* message;  // the whole message of the error
};

TEST(CommandMessages, EveryCommandWordsAWrongCountAndAnUnknownFlagAlike) {
  const std::vector<MessageCase> cases = {
      // built-ins that take no flags
      {"size()", "\"size\" takes 1 argument, got 0"},
      {"size(\"a\", \"b\")", "\"size\" takes 1 argument, got 2"},
      {"print", "\"print\" takes 1 argument, got 0"},
      {"string2MelString a b", "\"string2MelString\" takes 1 argument, got 2"},
      {"strcmp(\"a\")", "\"strcmp\" takes 2 arguments, got 1"},
      {"toupper()", "\"toupper\" takes 1 argument, got 0"},
      {"string $p[]; tokenize(\"a\", \"b\", \"c\", $p)",
       "\"tokenize\" takes 2 or 3 arguments, got 4"},
      {"substitute(\"a\", \"b\")", "\"substitute\" takes 3 arguments, got 2"},
      {"addToRecentCommandQueue \"polyCube\"",
       "\"addToRecentCommandQueue\" takes 2 arguments, got 1"},
      {"size -x \"a\"", "invalid flag -x for \"size\""},
      {"eval -q \"print 1\"", "invalid flag -q for \"eval\""},
      // built-ins with flags: the values that are not a flag's are counted
      {"evalDeferred -lp", "\"evalDeferred\" takes at least 1 argument, got 0"},
      {"error -sl 1", "\"error\" takes 1 argument, got 0"},
      {"warning \"a\" \"b\"", "\"warning\" takes 1 argument, got 2"},
      {"optionVar -iv \"a\" 1 extra", "\"optionVar\" takes no objects, got 1"},
      {"confirmDialog -m \"a\" extra", "\"confirmDialog\" takes no objects, got 1"},
      {"window -t \"a\" w1 w2", "\"window\" takes at most 1 object, got 2"},
      {"deleteUI", "\"deleteUI\" takes at least 1 object, got 0"},
      {"polyCube -e a b", "\"polyCube\" takes at most 1 object, got 2"},
      {"window -nosuch w", "invalid flag -nosuch for \"window\""},
      {"confirmDialog -tx \"a\"", "invalid flag -tx for \"confirmDialog\""},
      // procedures
      {"proc f(int $x) {} f()", "procedure \"f\" takes 1 argument, got 0"},
      {"proc g(int $x, int $y) {} g 1", "procedure \"g\" takes 2 arguments, got 1"},
      {"proc h() {} h(1)", "procedure \"h\" takes no arguments, got 1"},
      // what the lexer reads as a command's arguments
      {"size -3", "\"size\" needs a string or an array, got int"},
      {"size 3d", ""},
      {"print %", "syntax error: unexpected '%' in the arguments of \"print\""},
      {"print (1, 2",
       "syntax error: expected ')' to close the argument of \"print\", found end of input"},
      {"`print", "syntax error: expected '`' to close the command \"print\", found end of input"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    const Outcome o = mel.run(c.source);
    if (*c.message == '\0') {
      EXPECT_TRUE(o.ok) << o.message;
    } else {
      EXPECT_FALSE(o.ok);
      EXPECT_EQ(o.message, c.message);
    }
  }
}

struct ArgumentCase {
  const char* source;  // a command whose arguments come back as the array it returns
  std::vector<std::string> arguments;
};

// The kinds of argument the lexer tells apart in command form: a flag, a number
// (a minus sign before a digit is one), a bare word, a value, a parenthesised group
// and a back-quoted command; and a call when '(' follows the name at once.
TEST(CommandMessages, TheLexerReadsEachKindOfCommandArgument) {
  const std::vector<ArgumentCase> cases = {
      {"args -tlc -50 0 OVK_main7", {"-tlc", "-50", "0", "OVK_main7"}},
      {"args 3d .5 -.5 1.2.3 a|b:c", {"3d", ".5", "-.5", "1.2.3", "a|b:c"}},
      {"string $v = \"x\"; args $v {\"y\"} \"z\"", {"x", "y", "z"}},
      {"args (1 + 2) (\"a\", \"b\")", {"3", "a", "b"}},
      {"args `size \"abc\"` x", {"3", "x"}},
      {"args(1 + 2, \"w\")", {"3", "w"}},
      {"args /* a comment */ a // another\n b", {"a", "b"}},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    mel.defineCommand("args", [](Invocation& inv) {
      std::vector<std::string> out;
      for (const Arg& a : inv.args) {
        if (a.isFlag) {
          out.push_back("-" + a.text);
        } else if (a.value.isArray()) {
          for (const std::string& s : a.value.sa) out.push_back(s);
        } else {
          out.push_back(a.text);  // a literal as written
        }
      }
      return Value::makeStringArray(out);
    });
    const Outcome o = mel.run(c.source);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(o.value.sa, c.arguments);
  }
}

}  // namespace
}  // namespace halodeck::mel
