// The pointer handlers: a press loads the menu, drags follow the pointer, holds lay
// the ring out and bring up the option-box button and the edit wheel after their
// delays, and the release carries out the choice and ends the gesture.
#include "HaloDeckContext.h"
#include "MelText.h"
#include "RingMeasures.h"
#include "SlotWindowCommands.h"
#include "host/HostDesktop.h"
#include "host/HostMel.h"

using HaloDeckRing::kEditWheelReach;
using HaloDeckRing::kLongAgo;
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
  known.pressTime = HaloDeckHost::readTimer(lastMoveTime) ? 1 : 0;
  known.hoverTime = known.pressTime;
  pressTime = lastMoveTime;
  // A quick release counts only a sub-menu entered in this gesture: a tap just after
  // a flick through a sub-menu runs nothing.
  menuEnterTime = kLongAgo;
  previousIconNames.clear();
  iconNames.clear();
  editWheelMode = 0.0;
  wheelShown = 0;
  dragArmed = 0;
  known.gesture = readCursor(centerX, centerY) ? 1 : 0;
  bool leftDown = false;
  if (!HaloDeckHost::readLeftButtonDown(leftDown)) known.gesture = 0;
  currentMenu = leftDown ? leftMenu : middleMenu;
  // Without the ring's centre, or knowing which button went down, there is no
  // menu to show: the ring stays empty and nothing can be chosen.
  if (known.gesture != 0) {
    loadMenu();
  } else {
    rebuildSlots();
  }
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
  // A drag that cannot tell where the pointer is cannot tell whether it enters a
  // sub-menu: what the gesture chooses is in doubt from here on.
  if (!measurePointer(distance, slot)) known.gesture = 0;
  known.hoverTime = HaloDeckHost::readTimer(lastMoveTime) ? 1 : 0;
  if (editWheelMode != 0.0) editWheelChoice(distance, 1);

  const MString& icon = slotIconName(iconNames, slot);
  if (icon != "" && distance > kHighlightDistance) {
    if (wheelShown != 0) highlightSlot(slot);
    if (distance > kSubMenuDistance && known.gesture != 0) {
      // So is a gesture over a slot that may open a sub-menu when that cannot be
      // told: its table entry or marker was not settled, or the marker query or the
      // command that names the sub-menu fails now.
      if ((slotFlag(known.slots, slot) & Known::kSlotCommand) == 0) {
        known.gesture = 0;
        return MS::kSuccess;
      }
      // The sub-menu marker's visibility is the record of a sub-menu icon.
      int opensSubMenu = 0;
      if (!HaloDeckHost::runMel(HaloDeckText::querySubMenuMarker(slot), opensSubMenu)) {
        known.gesture = 0;
        return MS::kSuccess;
      }
      if (opensSubMenu == 0) return MS::kSuccess;
      MString popupCommand;
      if (!commandText.set("iconTextButton -q -c ", icon).run(popupCommand)) {
        known.gesture = 0;
        return MS::kSuccess;
      }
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
  const bool measured = measurePointer(distance, slot);
  // The ring comes on screen with the slot under the pointer highlighted, as a drag
  // there would have done, so that an option box armed at a later hold is seen in
  // its frame before a release can run it.
  if (layingOut && measured && distance > kHighlightDistance && slotIconName(iconNames, slot) != "")
    highlightSlot(slot);
  double now = lastMoveTime;
  const bool nowRead = HaloDeckHost::readTimer(now) ? true : false;
  // A hold that cannot tell where the pointer rests, or how long since the press,
  // cannot tell whether the option box or the edit wheel would come up: what the
  // gesture chooses is in doubt from here on, and neither comes up.
  if (!measured || !nowRead || known.pressTime == 0) known.gesture = 0;

  // A filled slot whose doc tag could not be read may have an option box.
  const bool optionUnknown = slotIconName(iconNames, slot) != "" &&
                             (slotFlag(known.slots, slot) & Known::kSlotOption) == 0;
  if ((slotFlag(slotHasOption, slot) != 0 || optionUnknown) && distance > kOptionBandInner &&
      distance < kOptionBandOuter && slot == hoverSlot) {
    // Nor can it without the hover's start, the delay, or knowing the option box.
    if (known.hoverTime == 0 || known.delay == 0 || optionUnknown) known.gesture = 0;
    if (known.gesture != 0 && now - lastMoveTime > optionBoxDelay) {
      optionArmed = 1.0;
      static const MString showOptionButton("iconTextButton -e -visible 1 OVKOptionActiveButton;");
      // An option box that could not be shown is not up, and the release would run
      // what the user did not rest for.
      if (!HaloDeckHost::runMel(showOptionButton)) {
        optionArmed = 0.0;
        known.gesture = 0;
      }
    }
    return MS::kSuccess;
  }
  // The edit wheel comes up only where its choice is taken, within its reach of the
  // centre: resting on an icon to read its label leaves the icon chosen.
  if (known.gesture != 0 && now - pressTime > kEditWheelDelay && editWheelMode == 0.0 &&
      distance < kEditWheelReach) {
    showEditWheel(1);
    if (editWheelMode == 0.0) {
      known.gesture = 0;  // the edit wheel could not be shown
    } else {
      // The check boxes show what a release here would do, not the previous
      // gesture's choice.
      editWheelChoice(distance, 1);
    }
  }
  setHoverSlot(slot);
  return MS::kSuccess;
}

MStatus HaloDeckContext::doRelease(MEvent&) {
  buttonDown = 0;
  double distance = 0.0;
  int slot = 0;
  const bool measured = measurePointer(distance, slot);
  double now = lastMoveTime;
  // The quick release is timed: it needs this event's time and the press's.
  const bool timed = HaloDeckHost::readTimer(now) && known.pressTime != 0;

  if (!measured || known.gesture == 0) {
    // Where the pointer was let go, or what the gesture chose, is not known:
    // nothing runs.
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
