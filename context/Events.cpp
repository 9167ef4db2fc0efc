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
const double kEditWheelReach = 25.0;

// The edit wheel with none of its three choices ticked.
const char* const kClearEditWheel =
    "symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
    "symbolCheckBox -e -v 0 OVKQuitButton ;";

}  // namespace

MStatus HaloDeckContext::doPress(MEvent&) {
  buttonDown = 1;
  HaloDeckHost::readTimer(lastMoveTime);
  pressTime = lastMoveTime;
  previousIconNames.clear();
  iconNames.clear();
  editWheelMode = 0.0;
  wheelShown = 0;
  dragArmed = 0;
  readCursor(centerX, centerY);
  currentMenu = HaloDeckHost::leftButtonDown() ? leftMenu : middleMenu;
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
  measurePointer(distance, slot);
  HaloDeckHost::readTimer(lastMoveTime);
  if (editWheelMode != 0.0) editWheelChoice(distance, 1);

  const MString& icon = slotIconName(iconNames, slot);
  if (icon != "" && distance > kHighlightDistance) {
    if (wheelShown != 0) highlightSlot(slot);
    if (distance > kSubMenuDistance) {
      // The sub-menu marker's visibility is the record of a sub-menu icon; a
      // failed query reads as hidden.
      int opensSubMenu = 0;
      HaloDeckHost::runMel(HaloDeckText::querySubMenuMarker(slot), opensSubMenu);
      if (opensSubMenu == 0) return MS::kSuccess;
      MString popupCommand;
      commandText.set("iconTextButton -q -c ", icon).run(popupCommand);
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
  const bool layingOut = wheelShown == 0;
  if (layingOut) {
    layoutWheel();
    wheelShown = 1;
  }
  double distance = 0.0;
  int slot = 0;
  measurePointer(distance, slot);
  // The ring comes on screen with the slot under the pointer highlighted, as a drag
  // there would have done, so that an option box armed at a later hold is seen in
  // its frame before a release can run it.
  if (layingOut && distance > kHighlightDistance && slotIconName(iconNames, slot) != "")
    highlightSlot(slot);
  double now = lastMoveTime;  // a failed timer read counts as no time passed
  HaloDeckHost::readTimer(now);

  if (slotFlag(slotHasOption, slot) != 0 && distance > kOptionBandInner &&
      distance < kOptionBandOuter && slot == hoverSlot) {
    if (now - lastMoveTime > optionBoxDelay) {
      optionArmed = 1.0;
      static const MString showOptionButton("iconTextButton -e -visible 1 OVKOptionActiveButton;");
      HaloDeckHost::runMel(showOptionButton);
    }
    return MS::kSuccess;
  }
  if (now - pressTime > kEditWheelDelay && editWheelMode == 0.0) {
    showEditWheel(1);
    // The check boxes show what a release here would do, not the previous gesture's
    // choice: the band under the pointer within reach, none ticked beyond it.
    if (distance < kEditWheelReach) {
      editWheelChoice(distance, 1);
    } else {
      HaloDeckHost::runMel(kClearEditWheel);
    }
  }
  setHoverSlot(slot);
  return MS::kSuccess;
}

MStatus HaloDeckContext::doRelease(MEvent&) {
  buttonDown = 0;
  double distance = 0.0;
  int slot = 0;
  measurePointer(distance, slot);
  double now = lastMoveTime;
  HaloDeckHost::readTimer(now);

  if (editWheelMode != 0.0) {
    editWheelChoice(distance, 0);
  } else if (distance < kReleaseDistance && now - menuEnterTime < kQuickRelease) {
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
