// Command dispatch: the hover timer, a slot's command (the one command run with undo
// on), its option-box command, the edit wheel's choice and giving the tool back.
#include <math.h>

#include "HaloDeckContext.h"
#include "MelText.h"
#include "RingMeasures.h"
#include "SlotWindowCommands.h"
#include "host/HostMel.h"

using HaloDeckRing::kEditWheelReach;
using HaloDeckText::isMenuName;
using HaloDeckText::slotIconName;
using HaloDeckText::slotText;

namespace {

// Half height of the edit wheel's quit band, pixels.
const double kQuitBand = 8.0;

}  // namespace

void HaloDeckContext::setHoverSlot(int slot) {
  hoverSlot = slot;
  known.hoverTime = HaloDeckHost::readTimer(lastMoveTime) ? 1 : 0;
  static const MString hideOptionButton("iconTextButton -e -visible 0 OVKOptionActiveButton");
  HaloDeckHost::runMel(hideOptionButton);
  optionArmed = 0.0;
}

void HaloDeckContext::runSlotCommand(int slot) {
  // A slot whose command or sub-menu marker could not be settled runs nothing.
  if ((HaloDeckText::slotFlag(known.slots, slot) & Known::kSlotCommand) == 0) return;
  // So does one whose marker cannot be read: it may be a sub-menu icon, whose
  // command is no MEL to run.
  int opensSubMenu = 0;
  if (!HaloDeckHost::runMel(HaloDeckText::querySubMenuMarker(slot), opensSubMenu)) return;
  if (opensSubMenu != 0) return;
  // Copied: the menu's command may drive the tool and so rebuild the slot table.
  const MString command = slotText(slotCommands, slot);
  // A command that fails is not queued, where "repeat last" would offer it again.
  if (!HaloDeckHost::runMelUndoable(command)) return;
  // The queue entry reads the command afresh from the icon when it runs.
  const MString& icon = slotIconName(iconNames, slot);
  if (icon == "") return;
  commandText
      .set("addToRecentCommandQueue (string2MelString(`iconTextButton -q -c ", icon, "`)) \"OVK\" ")
      .run();
}

void HaloDeckContext::runOptionCommand(int slot) {
  static const MString giveBackFirst("if ( `currentCtx` == $gHD_Ctx) setToolTo $gBeforeOVKMTool;");
  HaloDeckHost::runMel(giveBackFirst);
  // Copied, as the menu's command in runSlotCommand.
  const MString command = slotText(slotOptionCommands, slot);
  HaloDeckHost::runMel(command);
}

void HaloDeckContext::editWheelChoice(double distance, int highlightOnly) {
  if (!(distance < kEditWheelReach)) {
    showEditWheel(0);
    return;
  }
  int x = 0;
  int y = 0;
  readCursor(x, y);
  const double dy = static_cast<double>(y) - centerY;
  // The procedures of the menu scripts get the menu's name as a bare word; only a
  // plain word is handed on.
  const bool named = isMenuName(currentMenu);
  // The highlight: one of the wheel's three buttons checked.
  static const MString highlightQuit(
      "symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
      "symbolCheckBox -e -v 1 OVKQuitButton ;");
  static const MString highlightEdit(
      "symbolCheckBox -e -v 1 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
      "symbolCheckBox -e -v 0 OVKQuitButton ; ");
  static const MString highlightLink(
      "symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 1 OVKLinkButton ; "
      "symbolCheckBox -e -v 0 OVKQuitButton ; ");
  bool highlighted = true;
  if (fabs(dy) < kQuitBand) {
    if (highlightOnly != 0) {
      highlighted = HaloDeckHost::runMel(highlightQuit) ? true : false;
    } else {
      // Quitting runs nothing: the empty command.
      HaloDeckHost::runMel(HaloDeckText::emptyText());
    }
  } else if (dy < 0.0) {
    if (highlightOnly != 0) {
      highlighted = HaloDeckHost::runMel(highlightEdit) ? true : false;
    } else if (named) {
      commandText.set("evalDeferred(\"popUpEditMarkingMenu ", currentMenu, "\")").run();
    }
  } else {
    if (highlightOnly != 0) {
      highlighted = HaloDeckHost::runMel(highlightLink) ? true : false;
    } else if (named) {
      commandText.set("OVK_LinkMenu ", currentMenu).run();
    }
  }
  // A choice whose tick could not be shown is not what the user sees chosen: the
  // release runs nothing.
  if (!highlighted) known.gesture = 0;
}

void HaloDeckContext::restoreTool() {
  int current = 0;
  static const MString isCurrent("$fakeInt = ( `currentCtx` == $gHD_Ctx ) ");
  static const MString giveBack("setToolTo $gBeforeOVKMTool;");
  // When the check itself fails it is not known whether this is still the current
  // tool; the tool is given back all the same, so the viewport is never left in
  // the menu tool.
  if (!HaloDeckHost::runMel(isCurrent, current)) current = 1;
  // A give-back that fails is asked once more, so that one refused call does not
  // leave the viewport in the menu tool.
  if (current != 0 && !HaloDeckHost::runMel(giveBack)) HaloDeckHost::runMel(giveBack);
}
