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

// The slot table's entry for an empty slot.
void appendEmptySlot(HaloDeckContext& context) {
  context.slotCommands.append("");
  context.slotOptionCommands.append("");
  context.slotHasOption.append(0);
  context.known.slots.append(0);
}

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
  // The name is read in place; clearing its entry below empties it.
  const MString& icon = slotIconName(iconNames, slot);
  if (icon == "") {
    appendEmptySlot(*this);
    return;
  }
  // An icon that cannot be shown (no such control: a typo in the menu array) or
  // whose command cannot be read (the control is no icon text button) is an empty
  // slot for this menu: its entry of iconNames is cleared, so nothing more is
  // issued for it and it is not laid out, highlighted, chosen or hidden again.
  if (!commandText.set("control -e -vis 1 ", icon).run()) {
    iconNames[static_cast<unsigned int>(slot)] = "";
    appendEmptySlot(*this);
    return;
  }
  MString readCommand;
  if (!commandText.set("iconTextButton -q -c ", icon).run(readCommand)) {
    // Shown above, so hidden again, as any hide of the ring.
    const MStatus hidden = commandText.set("control -e -vis 0 ", icon).run();
    noteControlHide(icon, hidden);
    iconNames[static_cast<unsigned int>(slot)] = "";
    appendEmptySlot(*this);
    return;
  }
  // The doc tag's result is written into its entry, so it is stored once.
  const unsigned int commandEntry = slotCommands.length();
  const unsigned int optionEntry = slotOptionCommands.length();
  slotCommands.append(readCommand);
  slotOptionCommands.append("");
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
  // the slot in doubt.
  const bool markerSet = HaloDeckHost::runMel(showSubMenuMarker(slot, opensSubMenu)) ? true : false;
  known.slots.append((markerSet ? Known::kSlotCommand : 0) | (docTagRead ? Known::kSlotOption : 0));
}

void HaloDeckContext::enterSubMenu(const MString& popupCommand) {
  // A cursor that cannot be read stays where the drag that enters measured it.
  readCursor(centerX, centerY);
  const MString name = HaloDeckText::textFrom(popupCommand, kSubMenuNameStart);
  // Only a plain word can name a menu; for any other name the two commands that
  // would carry it are not issued, as if they had run and failed.
  const bool named = isMenuName(name);
  // The menu's name and its icons are written to the menu scripts' globals
  // together: when the name cannot be written the icons are not fetched either,
  // and the sub-menu is shown empty, so that the two never disagree.
  const bool nameWritten =
      named && commandText.set("$gOVKMCurrentMenu =\"", name, "\"").run() ? true : false;
  currentMenu = name;
  // A timer that cannot be read leaves the time of an earlier entry, or the long
  // ago of none, so no quick release is seen that the entry's own time would not give.
  HaloDeckHost::readTimer(menuEnterTime);
  previousIconNames = iconNames;
  // A sub-menu whose icons cannot be fetched, or whose name is no plain word, is
  // shown empty: the menu left is not kept under the sub-menu's name, and nothing
  // in it can be chosen. A fetch that fails takes the name back.
  if (!named || !nameWritten) {
    iconNames.clear();
  } else if (!commandText.set("$gOVKCurrentIcon = $gOVK_", name).run(iconNames)) {
    iconNames.clear();
    HaloDeckHost::runMel("$gOVKMCurrentMenu =\"\"");
    HaloDeckHost::runMel("clear($gOVKCurrentIcon)");
  }
  if (wheelShown != 0) {
    hideWheel();
    optionArmed = 0.0;
    rebuildSlots();
    layoutWheel();
  } else {
    // The ring is not on screen, but the icons of the menu left are visible in
    // their slot windows: hidden, slot by slot, before the sub-menu's are shown, so
    // that a slot window never holds two icons once the ring comes up.
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const MString& left = slotIconName(previousIconNames, slot);
      if (left != "") noteControlHide(left, commandText.set("control -e -vis 0 ", left).run());
    }
    rebuildSlots();
    optionArmed = 0.0;
  }
}
