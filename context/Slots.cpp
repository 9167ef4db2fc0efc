// Menu loading and the slot table: a menu's icon names come from its MEL global
// array; each icon is queried for its command and option-box command, and the two
// marker pictures of its slot window are set to match.
#include "HaloDeckContext.h"
#include "MelText.h"
#include "SlotWindowCommands.h"
#include "host/HostMel.h"

using HaloDeckText::isMenuName;
using HaloDeckText::showOptionMarker;
using HaloDeckText::showSubMenuMarker;
using HaloDeckText::slotIconName;
using HaloDeckText::slotWindowOffScreen;

namespace {

// A sub-menu icon's command: "Popup", eight characters not examined, then the
// sub-menu's name.
const unsigned int kSubMenuNameStart = 13;

}  // namespace

void HaloDeckContext::loadMenu() {
  // A name that is not a plain word addresses no menu array; its fetch is not
  // issued, and the menu shows the entries the press left (none).
  if (isMenuName(currentMenu)) {
    commandText.set("string $fakeStringArray[] =$gOVK_", currentMenu).run(iconNames);
  }
  rebuildSlots();
}

void HaloDeckContext::rebuildSlots() {
  slotCommands.clear();
  slotOptionCommands.clear();
  slotHasOption.clear();
  known.slots.clear();
  for (int slot = 0; slot < kSlotCount; ++slot) analyseSlot(slot);
}

void HaloDeckContext::analyseSlot(int slot) {
  HaloDeckHost::runMel(slotWindowOffScreen(slot));
  // A missing entry, and a name that can address no control, is an empty slot.
  const MString& icon = slotIconName(iconNames, slot);
  if (icon == "") {
    slotCommands.append("");
    slotOptionCommands.append("");
    slotHasOption.append(0);
    known.slots.append(0);
    return;
  }
  commandText.set("control -e -vis 1 ", icon).run();
  // The entries are appended first and the query results written into them, so
  // each result is stored once.
  const unsigned int commandEntry = slotCommands.length();
  const unsigned int optionEntry = slotOptionCommands.length();
  slotCommands.append("");
  slotOptionCommands.append("");
  const bool commandRead =
      commandText.set("iconTextButton -q -c ", icon).run(slotCommands[commandEntry]) ? true : false;
  // A doc tag that cannot be read counts as none: no option box.
  const bool docTagRead =
      commandText.set("control -q -dtg ", icon).run(slotOptionCommands[optionEntry]) ? true : false;
  if (!docTagRead) slotOptionCommands[optionEntry] = "None";
  const MString& command = slotCommands[commandEntry];
  // No doc tag, like "None", means no option box: an empty option-box command would
  // take the release and run nothing.
  const MString& docTag = slotOptionCommands[optionEntry];
  const int hasOption = docTag != "None" && docTag != "" ? 1 : 0;
  const int opensSubMenu = HaloDeckText::beginsWith(command, "Popup") ? 1 : 0;
  slotHasOption.append(hasOption);
  HaloDeckHost::runMel(showOptionMarker(slot, hasOption));
  // The marker is the record of a sub-menu icon: one that could not be set leaves
  // the slot in doubt, as does a command that could not be read.
  const bool markerSet = HaloDeckHost::runMel(showSubMenuMarker(slot, opensSubMenu)) ? true : false;
  known.slots.append((commandRead && markerSet ? Known::kSlotCommand : 0) |
                     (docTagRead ? Known::kSlotOption : 0));
}

void HaloDeckContext::enterSubMenu(const MString& popupCommand) {
  // A cursor that cannot be read stays where the drag that enters measured it.
  readCursor(centerX, centerY);
  const MString name = HaloDeckText::textFrom(popupCommand, kSubMenuNameStart);
  // Only a plain word can name a menu; for any other name the two commands that
  // would carry it are not issued, as if they had run and failed.
  const bool named = isMenuName(name);
  if (named) commandText.set("$gOVKMCurrentMenu =\"", name, "\"").run();
  currentMenu = name;
  // A timer that cannot be read leaves the time of an earlier entry, or the long
  // ago of none, so no quick release is seen that the entry's own time would not give.
  HaloDeckHost::readTimer(menuEnterTime);
  previousIconNames = iconNames;
  // A sub-menu whose icons cannot be fetched is shown empty: the menu left is not
  // kept under the sub-menu's name, and nothing in it can be chosen.
  if (named && !commandText.set("$gOVKCurrentIcon = $gOVK_", name).run(iconNames))
    iconNames.clear();
  if (wheelShown != 0) {
    hideWheel();
    optionArmed = 0.0;
    rebuildSlots();
    layoutWheel();
  } else {
    rebuildSlots();
    optionArmed = 0.0;
  }
}
