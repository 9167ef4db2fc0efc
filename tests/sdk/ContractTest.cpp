// What the stand-in declares, held to the host's own reference: the plug-in must build
// against the host's headers, so anything the host's classes do not offer (or offer
// differently) must not be offered here. Most of it is a compile-time fact, checked
// with static_assert; the rest is the behaviour that follows from it.
#include <gtest/gtest.h>
#include <halodeck/ContextAccess.h>
#include <maya/MIntArray.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <string>
#include <type_traits>
#include <utility>

namespace {

// ---- Indexing: the const forms hand back copies.

static_assert(std::is_same_v<decltype(std::declval<const MStringArray&>()[0u]), MString>,
              "MStringArray::operator[] const returns an MString by value");
// decltype of a call keeps the reference, so MString and MString& count as different types and a
// copy cannot pass for an entry here.
static_assert(std::is_same_v<decltype(std::declval<MStringArray&>()[0u]), MString&>,
              "MStringArray::operator[] returns a reference into the array");
static_assert(std::is_same_v<decltype(std::declval<const MIntArray&>()[0u]), int>,
              "MIntArray::operator[] const returns an int by value");
static_assert(std::is_same_v<decltype(std::declval<MIntArray&>()[0u]), int&>,
              "MIntArray::operator[] returns a reference into the array");

// ---- MString and MStatus.

static_assert(std::is_same_v<decltype(std::declval<MString&>().set(1.0)), MStatus>,
              "MString::set reports an MStatus");
static_assert(std::is_same_v<decltype(std::declval<MString&>().set(1.0, 2)), MStatus>,
              "MString::set with a precision reports an MStatus");
static_assert(std::is_convertible_v<MStatus, bool>, "MStatus converts to bool implicitly");

// The detection pattern used by the traits in this file: the specialisation is picked when the
// expression inside void_t compiles for T, otherwise substitution fails quietly and the primary
// template answers false. The unnamed second parameter must default to void, the type void_t
// yields, or the specialisation would never match.
template <typename T, typename = void>
struct AppendsArgument : std::false_type {};
template <typename T>
struct AppendsArgument<T, std::void_t<decltype(std::declval<MString&>() += std::declval<T>())>>
    : std::true_type {};
static_assert(AppendsArgument<const MString&>::value && AppendsArgument<const char*>::value &&
                  AppendsArgument<int>::value && AppendsArgument<double>::value,
              "MString takes += of a string, text, an int and a double");
// With only int and double to choose from, an unsigned matches neither better.
static_assert(!AppendsArgument<unsigned int>::value, "MString has no += of an unsigned");

template <typename T, typename = void>
struct ReportsMessage : std::false_type {};
template <typename T>
struct ReportsMessage<
    T, std::void_t<decltype(std::declval<const MStatus&>().perror(std::declval<T>()))>>
    : std::true_type {};
static_assert(ReportsMessage<const char*>::value, "MStatus::perror takes text");
// Holds as long as MString has no implicit conversion to perror's parameter type. Code that has an
// MString must pass its asChar().
static_assert(!ReportsMessage<const MString&>::value, "MStatus::perror takes no MString");

// ---- MPxContext: title, help and cursor are the context's own business.

template <typename T, typename = void>
struct SetsHelpOutside : std::false_type {};
// Access is checked during substitution, so a protected member gives false here just as a missing
// one does. The using-declarations in OpenContext tell the two apart, since they do not compile
// for a member that is missing.
template <typename T>
struct SetsHelpOutside<T, std::void_t<decltype(std::declval<T&>().setHelpString(MString()))>>
    : std::true_type {};
template <typename T, typename = void>
struct SetsTitleOutside : std::false_type {};
template <typename T>
struct SetsTitleOutside<T, std::void_t<decltype(std::declval<T&>().setTitleString(MString()))>>
    : std::true_type {};
template <typename T, typename = void>
struct SetsCursorOutside : std::false_type {};
template <typename T>
struct SetsCursorOutside<
    T, std::void_t<decltype(std::declval<T&>().setCursor(MCursor::crossHairCursor))>>
    : std::true_type {};
template <typename T, typename = void>
struct SetsImageOutside : std::false_type {};
template <typename T>
struct SetsImageOutside<
    T, std::void_t<decltype(std::declval<T&>().setImage(MString(), MPxContext::kImage1))>>
    : std::true_type {};

static_assert(!SetsHelpOutside<MPxContext>::value, "setHelpString is protected");
static_assert(!SetsTitleOutside<MPxContext>::value, "setTitleString is protected");
static_assert(!SetsCursorOutside<MPxContext>::value, "setCursor is protected");
// The one setter of the four that must be reachable from outside. It also shows that the pattern
// gives true for a public member of this class, so the three false answers above mean something.
static_assert(SetsImageOutside<MPxContext>::value, "setImage is public");

// A context that opens its protected setters up, to see what they return.
struct OpenContext : MPxContext {
  using MPxContext::setCursor;
  using MPxContext::setHelpString;
  using MPxContext::setTitleString;
};
// declval names an OpenContext without building one, so no constructor or setter runs. These calls
// are outside any trait: if one stopped compiling, the build would break instead of the answer
// turning false.
static_assert(
    std::is_same_v<decltype(std::declval<OpenContext&>().setHelpString(MString())), MStatus>,
    "setHelpString reports an MStatus");
static_assert(
    std::is_same_v<decltype(std::declval<OpenContext&>().setTitleString(MString())), MStatus>,
    "setTitleString reports an MStatus");
static_assert(
    std::is_same_v<decltype(std::declval<OpenContext&>().setCursor(MCursor::crossHairCursor)),
                   MStatus>,
    "setCursor reports an MStatus");

// ---- MPxContextCommand: syntax and parser for the command itself, const.

template <typename T, typename = void>
struct ReadsSyntaxOutside : std::false_type {};
template <typename T>
struct ReadsSyntaxOutside<T, std::void_t<decltype(std::declval<T&>().syntax())>> : std::true_type {
};
template <typename T, typename = void>
struct ReadsParserOutside : std::false_type {};
template <typename T>
struct ReadsParserOutside<T, std::void_t<decltype(std::declval<T&>().parser())>> : std::true_type {
};
// As with the context's setters, false would also fit a missing member; OpenCommand's
// using-declarations show that both functions exist.
static_assert(!ReadsSyntaxOutside<MPxContextCommand>::value, "syntax() is protected");
static_assert(!ReadsParserOutside<MPxContextCommand>::value, "parser() is protected");

struct OpenCommand : MPxContextCommand {
  using MPxContextCommand::parser;
  using MPxContextCommand::syntax;
};
// The call is made on a const OpenCommand, so it compiles only if syntax() is a const member. A
// returned reference would make the type MSyntax&, so the match also proves a return by value.
static_assert(std::is_same_v<decltype(std::declval<const OpenCommand&>().syntax()), MSyntax>,
              "syntax() is const");
static_assert(std::is_same_v<decltype(std::declval<const OpenCommand&>().parser()), MArgParser>,
              "parser() is const");
// A single pure virtual function would make the class abstract, so this covers its other virtuals
// as well as makeObj. The last test in the file relies on it to create a plain MPxContextCommand.
static_assert(!std::is_abstract_v<MPxContextCommand>, "makeObj is virtual, not pure");

// ---- The remaining declarations as the host's headers of API 400 give them.

static_assert(std::is_same_v<MS, MStatus>, "MS is another name of MStatus");
// Without extra parentheses, decltype of a name gives its declared type, here the enum itself and
// not int or a reference.
static_assert(std::is_same_v<decltype(MS::kSuccess), MStatus::MStatusCode>,
              "the status codes are MStatus's own enum");

template <typename T, typename = void>
struct AddsInt : std::false_type {};
template <typename T>
struct AddsInt<T, std::void_t<decltype(std::declval<const T&>() + std::declval<int>())>>
    : std::true_type {};
// declval<int>() is not a constant, so unlike a literal 0 it cannot turn into a null text pointer
// and find a + that takes text.
static_assert(!AddsInt<MString>::value, "MString has no + of an int (only +=)");

// Code built against these enumerators carries their numbers, so a reordered enum would still
// compile while meaning other types. The checked values run from 1 to 7 and then jump to 10; 8 and
// 9 are not checked.
static_assert(MSyntax::kNoArg == 1 && MSyntax::kBoolean == 2 && MSyntax::kLong == 3 &&
                  MSyntax::kDouble == 4 && MSyntax::kString == 5 && MSyntax::kUnsigned == 6 &&
                  MSyntax::kDistance == 7 && MSyntax::kSelectionItem == 10,
              "MSyntax's argument types keep the host's numbers");
// kUnsigned64 is looked up through the template parameter so that its absence becomes a false
// answer. Naming MSyntax::kUnsigned64 directly would stop the build.
template <typename T, typename = void>
struct HasUnsigned64 : std::false_type {};
template <typename T>
struct HasUnsigned64<T, std::void_t<decltype(T::kUnsigned64)>> : std::true_type {};
static_assert(!HasUnsigned64<MSyntax>::value, "API 400 has no 64-bit argument type");

template <typename T, typename = void>
struct MakesToolCommandOutside : std::false_type {};
template <typename T>
struct MakesToolCommandOutside<T, std::void_t<decltype(std::declval<T&>().newToolCommand())>>
    : std::true_type {};
static_assert(!MakesToolCommandOutside<MPxContext>::value, "newToolCommand is protected");
struct ToolCommandContext : MPxContext {
  using MPxContext::className;
  using MPxContext::newToolCommand;
};
static_assert(
    std::is_same_v<decltype(std::declval<ToolCommandContext&>().newToolCommand()), MPxToolCommand*>,
    "newToolCommand makes an MPxToolCommand");
// The address of a static member function is an ordinary function pointer, while a non-static one
// would give a pointer to member and fail the match.
static_assert(std::is_same_v<decltype(&ToolCommandContext::className), const char* (*)()>,
              "className is static and gives text");
// A pointer to member carries the return type, each parameter type and constness, so a change to
// any of them fails here. Taking the address also needs a single declaration: an added overload
// would make the expression ambiguous.
static_assert(std::is_same_v<decltype(&MPxContext::processNumericalInput),
                             bool (MPxContext::*)(const MDoubleArray&, const MIntArray&, bool)>,
              "processNumericalInput takes the values, their flags and whether absolute");
static_assert(std::is_same_v<decltype(&MPxContext::argTypeNumericalInput),
                             MSyntax::MArgType (MPxContext::*)(unsigned) const>,
              "argTypeNumericalInput gives an argument type");
// Default arguments are not part of a function's type. The calls in NoBackendTest.cpp that pass
// only an index are what show that the status may be left out.
static_assert(std::is_same_v<decltype(&MPxContext::getImage),
                             MString (MPxContext::*)(MPxContext::ImageIndex, MStatus*) const>,
              "getImage takes the index and an optional status");
// The address of a static data member is a plain const MCursor*. A non-static member would give a
// pointer to member instead.
static_assert(std::is_same_v<decltype(&MCursor::defaultCursor), const MCursor*> &&
                  std::is_same_v<decltype(&MCursor::crossHairCursor), const MCursor*> &&
                  std::is_same_v<decltype(&MCursor::doubleCrossHairCursor), const MCursor*> &&
                  std::is_same_v<decltype(&MCursor::editCursor), const MCursor*> &&
                  std::is_same_v<decltype(&MCursor::pencilCursor), const MCursor*> &&
                  std::is_same_v<decltype(&MCursor::handCursor), const MCursor*>,
              "MCursor offers the host's built-in cursors");

}  // namespace

TEST(StandInContract, AConstArrayEntryIsACopyAndAModifiableOneTheEntryItself) {
  MStringArray names;
  names.append("first");
  // view refers to the same array and only adds const, which is what selects the copying
  // operator[]. Changes made through names therefore still show through view at the end.
  const MStringArray& view = names;
  MString copy = view[0];
  copy += " changed";
  EXPECT_STREQ(names[0].asChar(), "first");
  names[0] += " changed";
  EXPECT_STREQ(view[0].asChar(), "first changed");
}

TEST(StandInContract, MovingAStringCopiesItAndLeavesTheSourceWhole) {
  // Longer than any short-string buffer, so a move would have taken the text away.
  const char* const text = "window -e -tlc 120 340 OVK_ContainerWindow3";
  MString source(text);
  // std::move is only a cast; for a class without move operations the result binds to the copy
  // constructor's const reference, and the source keeps its text.
  const MString moved(std::move(source));
  EXPECT_STREQ(moved.asChar(), text);
  EXPECT_STREQ(source.asChar(), text);  // NOLINT: read after move on purpose
  // Assignment is a separate operation and could take the text even where construction copies, so
  // it is checked too. It can reuse source because the first half left it whole.
  MString assigned;
  assigned = std::move(source);
  EXPECT_STREQ(assigned.asChar(), text);
  EXPECT_STREQ(source.asChar(), text);  // NOLINT
}

TEST(StandInContract, ACharAppendedToAStringIsItsNumber) {
  MString s("x");
  // There is no += for a char. Its promotion to int ranks above a conversion to double, so the int
  // form runs and appends 65, the code of 'A', giving "x65".
  s += 'A';
  EXPECT_STREQ(s.asChar(), "x65");
}

TEST(StandInContract, AStatusIsUsableAsABool) {
  // Initialising a bool with = needs the implicit conversion asserted above. True means success,
  // so !status is the failure branch.
  const bool ok = MStatus(MS::kSuccess);
  const bool failed = MStatus(MS::kFailure);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(failed);
}

// A command that answers its queries as a plug-in might, with text as it stands.
struct TextResultCommand : MPxContextCommand {
  // Text turns into a bool by a built-in pointer conversion, which overload resolution prefers to
  // building an MString. The pointer is not null, so the stored result is the number 1 and the
  // text is lost.
  MStatus doQueryFlags() override { return setResult("text"); }
};

TEST(StandInContract, TextGivenToSetResultWithoutAStringIsTakenAsABool) {
  TextResultCommand command;
  ASSERT_TRUE(command.doQueryFlags());
  // This stays bound to the command's own state, so the checks after the second setResult see the
  // new kind and text without fetching the result again.
  const halodeck::CommandResult& result = halodeck::ContextAccess::state(command).result;
  EXPECT_EQ(result.kind, halodeck::CommandResult::Number);
  EXPECT_EQ(result.number, 1.0);
  EXPECT_TRUE(command.setResult(MString("text")));
  EXPECT_EQ(result.kind, halodeck::CommandResult::Text);
  EXPECT_EQ(result.text, "text");
}

// A subclass that forgets to override makeObj, or misspells it, still compiles and yields a null
// context.
TEST(StandInContract, TheBaseContextCommandMakesNoContext) {
  MPxContextCommand command;
  EXPECT_EQ(command.makeObj(), nullptr);
}
