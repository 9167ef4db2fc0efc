#include "HaloDeckContextCmd.h"

#include <maya/MArgParser.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

#include <cstddef>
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

// A command without a context (its allocation failed) has nothing to edit or query.
MStatus reportNoContext() {
  MStatus status(MS::kFailure);
  status.perror("haloDeckContext: this command holds no context.");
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
  if (!mySyntax.addFlag(kLeftMenuFlag, kLeftMenuFlagLong, MSyntax::kString))
    return MS::kFailure;
  if (!mySyntax.addFlag(kMiddleMenuFlag, kMiddleMenuFlagLong, MSyntax::kString))
    return MS::kFailure;
  if (!mySyntax.addFlag(kImageFlag, kImageFlagLong, MSyntax::kString)) return MS::kFailure;
  if (!mySyntax.addFlag(kStartLoopFlag, kStartLoopFlagLong, MSyntax::kNoArg))
    return MS::kFailure;
  if (!mySyntax.addFlag(kSourceMelFlag, kSourceMelFlagLong, MSyntax::kNoArg))
    return MS::kFailure;
  return MS::kSuccess;
}

MStatus HaloDeckContextCmd::doEditFlags() {
  MStatus status = MS::kSuccess;
  MArgParser argData = parser();
  if (!context) return reportNoContext();

  if (argData.isFlagSet(kOptionBoxDelayFlag)) {
    double delay = 0.0;
    status = argData.getFlagArgument(kOptionBoxDelayFlag, 0, delay);
    if (!status) {
      status.perror("optionBox Delay flag parsing failed.");
      return status;
    }
    context->setOptionBoxDelay(delay);
  }

  if (argData.isFlagSet(kLeftMenuFlag)) {
    MString menu;
    status = argData.getFlagArgument(kLeftMenuFlag, 0, menu);
    if (!status) {
      status.perror("MenuArray flag parsing failed.");
      return status;
    }
    context->setLeftMenu(menu);
  }

  if (argData.isFlagSet(kMiddleMenuFlag)) {
    MString menu;
    status = argData.getFlagArgument(kMiddleMenuFlag, 0, menu);
    if (!status) {
      status.perror("Menu flag parsing failed.");
      return status;
    }
    context->setMiddleMenu(menu);
  }

  if (argData.isFlagSet(kImageFlag)) {
    MString image;
    status = argData.getFlagArgument(kImageFlag, 0, image);
    if (!status) {
      status.perror("image flag parsing failed.");
      return status;
    }
    context->setImage(image, MPxContext::kImage1);
  }

  if (argData.isFlagSet(kStartLoopFlag)) context->runStartLoop();

  if (argData.isFlagSet(kSourceMelFlag)) context->sourceMelCode();

  return MS::kSuccess;
}

MStatus HaloDeckContextCmd::doQueryFlags() {
  MArgParser argData = parser();
  if (!context) return reportNoContext();

  if (argData.isFlagSet(kOptionBoxDelayFlag)) setResult(context->getOptionBoxDelay());
  if (argData.isFlagSet(kLeftMenuFlag)) setResult(context->getLeftMenu());
  if (argData.isFlagSet(kMiddleMenuFlag)) setResult(context->getMiddleMenu());
  return MS::kSuccess;
}
