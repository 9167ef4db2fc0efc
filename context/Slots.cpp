// Menu loading and the slot table: a menu's icon names come from its MEL global
// array; each icon is queried for its command and option-box command, and the two
// marker pictures of its slot window are set to match.
#include <climits>

#include "HaloDeckContext.h"
#include "MelText.h"
#include "host/HostMel.h"

using HaloDeckText::isMenuName;
using HaloDeckText::slotIconName;

namespace {

// A sub-menu icon's command: "Popup", eight characters not examined, then the
// sub-menu's name.
const int kSubMenuNameStart = 13;

}  // namespace

void HaloDeckContext::loadMenu() {
  // A name that is not a plain word addresses no menu array; its fetch is not
  // issued, and the menu shows the entries the press left (none).
  if (isMenuName(currentMenu)) {
    HaloDeckHost::runMel(MString("string $fakeStringArray[] =$gOVK_") + currentMenu, iconNames);
  }
  rebuildSlots();
}

void HaloDeckContext::rebuildSlots() {
  slotCommands.clear();
  slotOptionCommands.clear();
  slotHasOption.clear();
  for (int slot = 0; slot < 8; ++slot) analyseSlot(slot);
}

void HaloDeckContext::analyseSlot(int slot) {
  const MString number = HaloDeckText::numberText(slot);
  HaloDeckHost::runMel(MString("window -e -tlc -50 0 OVK_ContainerWindow") + number);
  // A missing entry, and a name that can address no control, is an empty slot.
  const MString icon = slotIconName(iconNames, slot);
  if (icon == "") {
    slotCommands.append("");
    slotOptionCommands.append("");
    slotHasOption.append(0);
    return;
  }
  HaloDeckHost::runMel(MString("control -e -vis 1 ") + icon);
  MString command;
  HaloDeckHost::runMel(MString("iconTextButton -q -c ") + icon, command);
  MString docTag;
  HaloDeckHost::runMel(MString("control -q -dtg ") + icon, docTag);
  slotCommands.append(command);
  slotOptionCommands.append(docTag);
  const int hasOption = docTag != "None" ? 1 : 0;
  const int opensSubMenu = command.substring(0, 4) == "Popup" ? 1 : 0;
  slotHasOption.append(hasOption);
  HaloDeckHost::runMel(MString("picture -e -vis ") + HaloDeckText::numberText(hasOption) +
                       " OVK_Container" + number + "OptionBoxIcon");
  HaloDeckHost::runMel(MString("picture -e -vis ") + HaloDeckText::numberText(opensSubMenu) +
                       " OVK_Container" + number + "SubMenuIcon");
}

void HaloDeckContext::enterSubMenu(MString popupCommand) {
  readCursor(centerX, centerY);
  const unsigned int length = popupCommand.length();
  const int end = length > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(length);
  const MString name = popupCommand.substring(kSubMenuNameStart, end);
  // Only a plain word can name a menu; for any other name the two commands that
  // would carry it are not issued, as if they had run and failed.
  const bool named = isMenuName(name);
  if (named) HaloDeckHost::runMel(MString("$gOVKMCurrentMenu =\"") + name + "\"");
  currentMenu = name;
  HaloDeckHost::runMel("timerX", menuEnterTime);
  previousIconNames = iconNames;
  if (named) HaloDeckHost::runMel(MString("$gOVKCurrentIcon = $gOVK_") + name, iconNames);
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
