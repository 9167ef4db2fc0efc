// The pointer handlers: a press loads the menu, drags follow the pointer, holds lay
// the ring out and bring up the option-box button and the edit wheel after their
// delays, and the release carries out the choice and ends the gesture.
#include "HaloDeckContext.h"
#include "MelText.h"
#include "SlotWindowCommands.h"
#include "host/HostDesktop.h"
#include "host/HostMel.h"

using HaloDeckText::slotFlag;
using HaloDeckText::slotIconName;

namespace {

const double kHighlightDistance = 20.0;
const double kSubMenuDistance = 50.0;
const double kOptionBandInner = 30.0;
const double kOptionBandOuter = 70.0;
const double kEditWheelDelay = 1.0;
const double kReleaseDistance = 30.0;
const double kQuickRelease = 0.4;

}  // namespace

MStatus HaloDeckContext::doPress(MEvent&) {
  if (pendingHides.length() != 0) reissueFailedHides();
  buttonDown = 1;
  pressTimeKnown = HaloDeckHost::readTimer(lastMoveTime) ? 1 : 0;
  hoverTimeKnown = pressTimeKnown;
  pressTime = lastMoveTime;
  previousIconNames.clear();
  iconNames.clear();
  editWheelMode = 0.0;
  wheelShown = 0;
  dragArmed = 0;
  // Without the centre or the button the menu shows, but nothing in it can be chosen.
  gestureKnown = readCursor(centerX, centerY) ? 1 : 0;
  bool leftDown = false;
  if (!HaloDeckHost::readLeftButtonDown(leftDown)) gestureKnown = 0;
  currentMenu = leftDown ? leftMenu : middleMenu;
  loadMenu();
  return MS::kSuccess;
}

MStatus HaloDeckContext::doDrag(MEvent&) {
  // The first drag event of a press, and any drag without a press, is consumed.
  if (dragArmed == 0 || buttonDown == 0) {
    dragArmed = 1;
    return MS::kSuccess;
  }
  double distance = 0.0;
  int slot = 0;
  const bool measured = measurePointer(distance, slot);
  hoverTimeKnown = HaloDeckHost::readTimer(lastMoveTime) ? 1 : 0;
  if (editWheelMode != 0.0) editWheelChoice(distance, 1);

  const MString& icon = slotIconName(iconNames, slot);
  if (icon != "" && distance > kHighlightDistance) {
    if (wheelShown != 0) highlightSlot(slot);
    // A sub-menu is entered only from a position read now, in a gesture whose
    // choice is not in doubt, through a slot that says what its icon does.
    if (distance > kSubMenuDistance && measured && gestureKnown != 0 &&
        slotFlag(slotKnown, slot) != 0) {
      // The sub-menu marker's visibility is the record of a sub-menu icon; a
      // failed query reads as hidden.
      int opensSubMenu = 0;
      HaloDeckHost::runMel(HaloDeckText::querySubMenuMarker(slot), opensSubMenu);
      if (opensSubMenu == 0) return MS::kSuccess;
      // The icon's command names the sub-menu; without it there is none to enter.
      MString popupCommand;
      if (!commandText.set("iconTextButton -q -c ", icon).run(popupCommand)) return MS::kSuccess;
      lastPopupSlot = slot;
      enterSubMenu(popupCommand);
      if (wheelShown != 0) hideOverlays();
      optionArmed = 0.0;
    }
    return MS::kSuccess;
  }
  if (wheelShown != 0) hideOverlays();
  optionArmed = 0.0;
  return MS::kSuccess;
}

MStatus HaloDeckContext::doHold(MEvent&) {
  if (buttonDown == 0) return MS::kSuccess;
  if (wheelShown == 0) {
    layoutWheel();
    wheelShown = 1;
  }
  double distance = 0.0;
  int slot = 0;
  const bool measured = measurePointer(distance, slot);
  double now = lastMoveTime;
  // A timed feature needs this event's time, the press's and a gesture not in doubt.
  const bool timed =
      HaloDeckHost::readTimer(now) && pressTimeKnown != 0 && gestureKnown != 0;

  if (slotFlag(slotHasOption, slot) != 0 && distance > kOptionBandInner &&
      distance < kOptionBandOuter && slot == hoverSlot && measured) {
    if (timed && hoverTimeKnown != 0 && now - lastMoveTime > optionBoxDelay) {
      optionArmed = 1.0;
      static const MString showOptionButton("iconTextButton -e -visible 1 OVKOptionActiveButton;");
      // An option box that could not be shown is not up.
      if (!HaloDeckHost::runMel(showOptionButton)) optionArmed = 0.0;
    }
    return MS::kSuccess;
  }
  if (timed && now - pressTime > kEditWheelDelay && editWheelMode == 0.0) showEditWheel(1);
  setHoverSlot(slot);
  return MS::kSuccess;
}

MStatus HaloDeckContext::doRelease(MEvent&) {
  buttonDown = 0;
  double distance = 0.0;
  int slot = 0;
  const bool measured = measurePointer(distance, slot);
  double now = lastMoveTime;
  const bool timed =
      HaloDeckHost::readTimer(now) && pressTimeKnown != 0 && gestureKnown != 0;

  if (!measured || gestureKnown == 0) {
    // Where the pointer was let go, or what the gesture was, is not known: nothing
    // runs.
  } else if (editWheelMode != 0.0) {
    editWheelChoice(distance, 0);
  } else if (distance < kReleaseDistance && timed && now - menuEnterTime < kQuickRelease) {
    // A quick release just after a sub-menu entry runs the sub-menu's icon in the
    // slot through which it was entered.
    if (slotIconName(iconNames, lastPopupSlot) != "") runSlotCommand(lastPopupSlot);
  } else if (slotIconName(iconNames, slot) != "" && distance > kReleaseDistance) {
    if (optionArmed == 0.0) {
      runSlotCommand(slot);
    } else if (slotFlag(slotHasOption, slot) != 0) {
      runOptionCommand(slot);
    }
  }
  hideWheel();
  optionArmed = 0.0;
  restoreTool();
  return MS::kSuccess;
}
