// Command dispatch: the hover timer, a slot's command (the one command run with undo
// on), its option-box command, the edit wheel's choice and giving the tool back.
#include <cstdlib>

#include "HaloDeckContext.h"
#include "MelText.h"
#include "host/HostMel.h"

using HaloDeckText::isMenuName;
using HaloDeckText::slotIconName;
using HaloDeckText::slotText;

namespace {

const double kEditWheelReach = 25.0;
// Half height of the edit wheel's quit band, pixels.
const long long kQuitBand = 8;

}  // namespace

void HaloDeckContext::setHoverSlot(int slot) {
  hoverSlot = slot;
  HaloDeckHost::runMel("timerX", lastMoveTime);
  HaloDeckHost::runMel("iconTextButton -e -visible 0 OVKOptionActiveButton");
  optionArmed = 0.0;
}

void HaloDeckContext::runSlotCommand(int slot) {
  int opensSubMenu = 0;  // a failed query reads as no sub-menu
  HaloDeckHost::runMel(
      MString("picture -q -vis OVK_Container") + HaloDeckText::numberText(slot) + "SubMenuIcon",
      opensSubMenu);
  if (opensSubMenu != 0) return;
  HaloDeckHost::runMelUndoable(slotText(slotCommands, slot));
  // The queue entry reads the command afresh from the icon when it runs.
  const MString icon = slotIconName(iconNames, slot);
  if (icon == "") return;
  HaloDeckHost::runMel(MString("addToRecentCommandQueue (string2MelString(`iconTextButton -q -c ") +
                       icon + "`)) \"OVK\" ");
}

void HaloDeckContext::runOptionCommand(int slot) {
  HaloDeckHost::runMel("if ( `currentCtx` == $gHD_Ctx) setToolTo $gBeforeOVKMTool;");
  HaloDeckHost::runMel(slotText(slotOptionCommands, slot));
}

void HaloDeckContext::editWheelChoice(double distance, int highlightOnly) {
  if (!(distance < kEditWheelReach)) {
    showEditWheel(0);
    return;
  }
  int x = 0;
  int y = 0;
  readCursor(x, y);
  const long long dy = static_cast<long long>(y) - centerY;
  // The procedures of the menu scripts get the menu's name as a bare word; only a
  // plain word is handed on.
  const bool named = isMenuName(currentMenu);
  if (std::llabs(dy) < kQuitBand) {
    if (highlightOnly != 0) {
      HaloDeckHost::runMel(
          "symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
          "symbolCheckBox -e -v 1 OVKQuitButton ;");
    } else {
      HaloDeckHost::runMel("");
    }
  } else if (dy < 0) {
    if (highlightOnly != 0) {
      HaloDeckHost::runMel(
          "symbolCheckBox -e -v 1 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
          "symbolCheckBox -e -v 0 OVKQuitButton ; ");
    } else if (named) {
      HaloDeckHost::runMel(MString("evalDeferred(\"popUpEditMarkingMenu ") + currentMenu + "\")");
    }
  } else {
    if (highlightOnly != 0) {
      HaloDeckHost::runMel(
          "symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 1 OVKLinkButton ; "
          "symbolCheckBox -e -v 0 OVKQuitButton ; ");
    } else if (named) {
      HaloDeckHost::runMel(MString("OVK_LinkMenu ") + currentMenu);
    }
  }
}

void HaloDeckContext::restoreTool() {
  int current = 0;
  HaloDeckHost::runMel("$fakeInt = ( `currentCtx` == $gHD_Ctx ) ", current);
  if (current != 0) HaloDeckHost::runMel("setToolTo $gBeforeOVKMTool;");
}
