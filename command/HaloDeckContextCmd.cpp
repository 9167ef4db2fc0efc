#include "HaloDeckContextCmd.h"

#include <maya/MArgParser.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

#include <stddef.h>

#include <new>

#include "context/HaloDeckContext.h"

namespace {

// Flags, in the order they are declared, applied and queried.
const char* const kOptionBoxDelayFlag = "-obd";  // seconds before the option box shows
const char* const kOptionBoxDelayFlagLong = "-optionBoxDelay";
const char* const kLeftMenuFlag = "-mlb";  // menu bound to the left button
const char* const kLeftMenuFlagLong = "-menuLeftButton";
const char* const kMiddleMenuFlag = "-mmb";  // menu bound to the middle button
const char* const kMiddleMenuFlagLong = "-menuMiddleButton";
const char* const kImageFlag = "-i";  // the tool's icon
const char* const kImageFlagLong = "-image";
const char* const kStartLoopFlag = "-sl";  // run a gesture from the button state now
const char* const kStartLoopFlagLong = "-startLoop";
const char* const kSourceMelFlag = "-smc";  // kept for scripts that pass it; does nothing
const char* const kSourceMelFlagLong = "-sourceMelCode";

// Reports a flag whose argument is missing, of the wrong type, or followed by a
// word too many: names the flag and what it takes, through perror on the failing
// status, and hands that status back.
MStatus reportFlag(MStatus status, const char* flag, const char* flagLong, const char* takes) {
  if (status) status = MS::kFailure;  // read well, but a word too many followed
  MString message("haloDeckContext: ");
  message += flag;
  message += "/";
  message += flagLong;
  message += " takes ";
  message += takes;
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
  if (!mySyntax.addFlag(kOptionBoxDelayFlag, kOptionBoxDelayFlagLong, MSyntax::kDouble))
    return MS::kFailure;
  if (!mySyntax.addFlag(kLeftMenuFlag, kLeftMenuFlagLong, MSyntax::kString)) return MS::kFailure;
  if (!mySyntax.addFlag(kMiddleMenuFlag, kMiddleMenuFlagLong, MSyntax::kString))
    return MS::kFailure;
  if (!mySyntax.addFlag(kImageFlag, kImageFlagLong, MSyntax::kString)) return MS::kFailure;
  if (!mySyntax.addFlag(kStartLoopFlag, kStartLoopFlagLong, MSyntax::kNoArg)) return MS::kFailure;
  if (!mySyntax.addFlag(kSourceMelFlag, kSourceMelFlagLong, MSyntax::kNoArg)) return MS::kFailure;
  return MS::kSuccess;
}

MStatus HaloDeckContextCmd::doEditFlags() {
  MStatus status = MS::kSuccess;
  MArgParser argData = parser();
  if (!context) return reportNoContext();

  if (argData.isFlagSet(kOptionBoxDelayFlag)) {
    double delay = 0.0;
    status = argData.getFlagArgument(kOptionBoxDelayFlag, 0, delay);
    if (!status || hasWordTooMany(argData, kOptionBoxDelayFlag, 1))
      return reportFlag(status, kOptionBoxDelayFlag, kOptionBoxDelayFlagLong,
                        "a number of seconds");
    context->setOptionBoxDelay(delay);
  }

  if (argData.isFlagSet(kLeftMenuFlag)) {
    MString menu;
    status = argData.getFlagArgument(kLeftMenuFlag, 0, menu);
    if (!status || hasWordTooMany(argData, kLeftMenuFlag, 1))
      return reportFlag(status, kLeftMenuFlag, kLeftMenuFlagLong, "the name of a menu");
    context->setLeftMenu(menu);
  }

  if (argData.isFlagSet(kMiddleMenuFlag)) {
    MString menu;
    status = argData.getFlagArgument(kMiddleMenuFlag, 0, menu);
    if (!status || hasWordTooMany(argData, kMiddleMenuFlag, 1))
      return reportFlag(status, kMiddleMenuFlag, kMiddleMenuFlagLong, "the name of a menu");
    context->setMiddleMenu(menu);
  }

  if (argData.isFlagSet(kImageFlag)) {
    MString image;
    status = argData.getFlagArgument(kImageFlag, 0, image);
    if (!status || hasWordTooMany(argData, kImageFlag, 1))
      return reportFlag(status, kImageFlag, kImageFlagLong, "the name of an image file");
    status = context->setImage(image, MPxContext::kImage1);
    if (!status) {
      status.perror("haloDeckContext: setImage failed; the tool's image was not set.");
      return status;
    }
  }

  if (argData.isFlagSet(kStartLoopFlag)) {
    if (hasWordTooMany(argData, kStartLoopFlag, 0))
      return reportFlag(MS::kFailure, kStartLoopFlag, kStartLoopFlagLong, "no argument");
    context->runStartLoop();
  }

  if (argData.isFlagSet(kSourceMelFlag)) {
    if (hasWordTooMany(argData, kSourceMelFlag, 0))
      return reportFlag(MS::kFailure, kSourceMelFlag, kSourceMelFlagLong, "no argument");
    context->sourceMelCode();
  }

  return MS::kSuccess;
}

MStatus HaloDeckContextCmd::doQueryFlags() {
  MArgParser argData = parser();
  if (!context) return reportNoContext();

  // A result the host does not take fails the query at once.
  MStatus status = MS::kSuccess;
  if (argData.isFlagSet(kOptionBoxDelayFlag)) {
    status = setResult(context->getOptionBoxDelay());
    if (!status) return reportResultRefused(status);
  }
  if (argData.isFlagSet(kLeftMenuFlag)) {
    status = setResult(context->getLeftMenu());
    if (!status) return reportResultRefused(status);
  }
  if (argData.isFlagSet(kMiddleMenuFlag)) {
    status = setResult(context->getMiddleMenu());
    if (!status) return reportResultRefused(status);
  }
  return MS::kSuccess;
}
