// Construction, set-up and the settings of the context.
#include <maya/MCursor.h>
#include <maya/MToolsInfo.h>

#include "HaloDeckContext.h"
#include "RingMeasures.h"
#include "host/HostMel.h"

using HaloDeckRing::kLongAgo;

// The doubt record is not in the list because its own constructor sets its flags to 1; the body
// then clears only the delay flag, and only when the option variable cannot be read.
HaloDeckContext::HaloDeckContext()
    : dragArmed(0),
      buttonDown(0),
      wheelShown(0),
      hoverSlot(-1),  // matches no slot: the first hold always records its slot
      lastMoveTime(0.0),
      pressTime(0.0),
      menuEnterTime(kLongAgo),
      optionBoxDelay(0.0),  // kept when the option variable cannot be read
      optionArmed(0.0),
      editWheelMode(0.0),
      loopCursorX(0),
      loopCursorY(0),
      lastPopupSlot(0),
      centerX(0),
      centerY(0),
      wheelRadius(0),
      lastCursorX(0),
      lastCursorY(0) {
  setTitleString("OVK Tool");
  static const MString readDelay("optionVar -q OVKOptionBoxDelayRelease");
  if (!HaloDeckHost::runMel(readDelay, optionBoxDelay)) known.delay = 0;
  // Pixels. This lies past the 50 at which doDrag enters a sub-menu and inside the 30 to 70 band
  // where doHold arms the option box, so a new radius needs those distances checked too.
  wheelRadius = 60;
  setCursor(MCursor::crossHairCursor);
  setImage("Tesk/OVK/OVKCtxIcon.bmp", MPxContext::kImage1);
}

HaloDeckContext::~HaloDeckContext() {}

void HaloDeckContext::toolOnSetup(MEvent&) { setHelpString(""); }

// A negative delay passes doHold's elapsed-time test even when no time has gone by.
void HaloDeckContext::setOptionBoxDelay(double delay) {
  optionBoxDelay = delay;
  known.delay = 1;
}

double HaloDeckContext::getOptionBoxDelay() const { return optionBoxDelay; }

void HaloDeckContext::setLeftMenu(const MString& name) {
  leftMenu = name;
  // Tells Maya that the tool's settings changed, so that its tool property window can refresh.
  MToolsInfo::setDirtyFlag(*this);
}

MString HaloDeckContext::getLeftMenu() const { return leftMenu; }

// doPress takes this menu whenever the left button does not read as down; it does not test the
// middle button itself.
void HaloDeckContext::setMiddleMenu(const MString& name) {
  middleMenu = name;
  MToolsInfo::setDirtyFlag(*this);
}

MString HaloDeckContext::getMiddleMenu() const { return middleMenu; }

void HaloDeckContext::sourceMelCode() {}
