#include "HaloDeckContextCmd.h"

#include <maya/MArgParser.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

#include <stddef.h>

#include <new>

#include "context/HaloDeckContext.h"

namespace {

// A flag's value: the argument an edit reads, or the setting a query answers with.
struct Value {
  Value() : number(0.0) {}
  double number;
  MString text;
};

// What a flag does to the context in an edit, with the value read for it.
typedef MStatus (*Edit)(HaloDeckContext& context, const Value& value);
// What a query of the flag answers with: nothing, a number or a text.
enum Answer { kNoAnswer, kNumberAnswer, kTextAnswer };
typedef void (*Query)(const HaloDeckContext& context, Value& value);

MStatus editDelay(HaloDeckContext& context, const Value& value) {
  context.setOptionBoxDelay(value.number);
  return MS::kSuccess;
}

MStatus editLeftMenu(HaloDeckContext& context, const Value& value) {
  context.setLeftMenu(value.text);
  return MS::kSuccess;
}

MStatus editMiddleMenu(HaloDeckContext& context, const Value& value) {
  context.setMiddleMenu(value.text);
  return MS::kSuccess;
}

MStatus editImage(HaloDeckContext& context, const Value& value) {
  MStatus status = context.setImage(value.text, MPxContext::kImage1);
  if (!status) status.perror("haloDeckContext: setImage failed; the tool's image was not set.");
  return status;
}

MStatus startLoop(HaloDeckContext& context, const Value&) {
  context.runStartLoop();
  return MS::kSuccess;
}

MStatus sourceMelCode(HaloDeckContext& context, const Value&) {
  context.sourceMelCode();
  return MS::kSuccess;
}

void queryDelay(const HaloDeckContext& context, Value& value) {
  value.number = context.getOptionBoxDelay();
}

void queryLeftMenu(const HaloDeckContext& context, Value& value) {
  value.text = context.getLeftMenu();
}

void queryMiddleMenu(const HaloDeckContext& context, Value& value) {
  value.text = context.getMiddleMenu();
}

// One flag of the command: its two names, the argument it takes (kNoArg for
// none), what it takes in words for the message when it is given wrong, what an
// edit does with it, and what a query answers.
struct Flag {
  const char* name;
  const char* longName;
  MSyntax::MArgType argument;
  const char* takes;
  Edit edit;
  Answer answer;
  Query query;
};

// The flags, in the order they are declared, applied and queried.
const Flag kFlags[] = {
    // Seconds the pointer rests on a slot before its option box shows.
    {"-obd", "-optionBoxDelay", MSyntax::kDouble, "a number of seconds", editDelay, kNumberAnswer,
     queryDelay},
    // The menu bound to the left button.
    {"-mlb", "-menuLeftButton", MSyntax::kString, "the name of a menu", editLeftMenu, kTextAnswer,
     queryLeftMenu},
    // The menu bound to the middle button.
    {"-mmb", "-menuMiddleButton", MSyntax::kString, "the name of a menu", editMiddleMenu,
     kTextAnswer, queryMiddleMenu},
    // The tool's icon.
    {"-i", "-image", MSyntax::kString, "the name of an image file", editImage, kNoAnswer, 0},
    // Runs a gesture from the mouse-button state, now.
    {"-sl", "-startLoop", MSyntax::kNoArg, "no argument", startLoop, kNoAnswer, 0},
    // Kept for scripts that pass it; does nothing.
    {"-smc", "-sourceMelCode", MSyntax::kNoArg, "no argument", sourceMelCode, kNoAnswer, 0},
};
const unsigned int kFlagCount = sizeof kFlags / sizeof kFlags[0];

// Reports a flag whose argument is missing, of the wrong type, or followed by a
// word too many: names the flag and what it takes, through perror on the failing
// status, and hands that status back.
MStatus reportFlag(MStatus status, const Flag& flag) {
  if (status) status = MS::kFailure;  // read well, but a word too many followed
  MString message("haloDeckContext: ");
  message += flag.name;
  message += "/";
  message += flag.longName;
  message += " takes ";
  message += flag.takes;
  message += ".";
  status.perror(message.asChar());
  return status;
}

// True when the flag was given a word beyond the `count` arguments it takes. A host
// that reads a command line leniently hands such a word to the flag before it,
// where it reads as argument `count`; a strict one refuses the word itself.
bool hasWordTooMany(const MArgParser& argData, const char* flag, unsigned int count) {
  MString extra;
  return argData.getFlagArgument(flag, count, extra) == MS::kSuccess;
}

// Reads the flag's argument into the value (nothing for a flag that takes none)
// and makes sure no word follows it; a flag given wrong is reported.
MStatus readArgument(const MArgParser& argData, const Flag& flag, Value& value) {
  MStatus status = MS::kSuccess;
  unsigned int count = 1;
  if (flag.argument == MSyntax::kDouble) {
    status = argData.getFlagArgument(flag.name, 0, value.number);
  } else if (flag.argument == MSyntax::kString) {
    status = argData.getFlagArgument(flag.name, 0, value.text);
  } else {
    count = 0;
  }
  if (!status || hasWordTooMany(argData, flag.name, count)) return reportFlag(status, flag);
  return MS::kSuccess;
}

// A command without a context (its allocation failed) has nothing to edit or query.
MStatus reportNoContext() {
  MStatus status(MS::kFailure);
  status.perror("haloDeckContext: this command holds no context.");
  return status;
}

// A query whose answer the host did not take.
MStatus reportResultRefused(const MStatus& status) {
  status.perror("haloDeckContext: setResult failed; the query has no result.");
  return status;
}

}  // namespace

HaloDeckContextCmd::HaloDeckContextCmd() : context(NULL) {}

HaloDeckContextCmd::~HaloDeckContextCmd() {}

void* HaloDeckContextCmd::creator() { return new (std::nothrow) HaloDeckContextCmd; }

MPxContext* HaloDeckContextCmd::makeObj() {
  context = new (std::nothrow) HaloDeckContext;
  return context;
}

MStatus HaloDeckContextCmd::appendSyntax() {
  MSyntax mySyntax = syntax();
  for (unsigned int i = 0; i < kFlagCount; ++i) {
    if (!mySyntax.addFlag(kFlags[i].name, kFlags[i].longName, kFlags[i].argument))
      return MS::kFailure;
  }
  return MS::kSuccess;
}

MStatus HaloDeckContextCmd::doEditFlags() {
  MArgParser argData = parser();
  if (!context) return reportNoContext();

  for (unsigned int i = 0; i < kFlagCount; ++i) {
    const Flag& flag = kFlags[i];
    if (!argData.isFlagSet(flag.name)) continue;
    Value value;
    MStatus status = readArgument(argData, flag, value);
    if (!status) return status;
    status = flag.edit(*context, value);
    if (!status) return status;
  }
  return MS::kSuccess;
}

MStatus HaloDeckContextCmd::doQueryFlags() {
  MArgParser argData = parser();
  if (!context) return reportNoContext();

  // A result the host does not take fails the query at once.
  for (unsigned int i = 0; i < kFlagCount; ++i) {
    const Flag& flag = kFlags[i];
    if (flag.answer == kNoAnswer || !argData.isFlagSet(flag.name)) continue;
    Value value;
    flag.query(*context, value);
    const MStatus status = flag.answer == kNumberAnswer ? setResult(value.number)
                                                        : setResult(value.text);
    if (!status) return reportResultRefused(status);
  }
  return MS::kSuccess;
}
