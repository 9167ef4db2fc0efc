#include "SlotWindowCommands.h"

#include "MelText.h"
#include "SlotCount.h"

namespace HaloDeckText {

namespace {

MString showMarker(int slot, int visible, const char* picture) {
  MString command("picture -e -vis ");
  command += visible;
  command += " OVK_Container";
  command += slot;
  command += picture;
  return command;
}

struct SlotWindowCommands {
  MString windowName[kSlotCount];
  MString offScreen[kSlotCount];
  MString optionMarker[kSlotCount][2];
  MString subMenuMarker[kSlotCount][2];
  MString subMenuQuery[kSlotCount];

  SlotWindowCommands() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      windowName[slot] = " OVK_ContainerWindow";
      windowName[slot] += slot;
      offScreen[slot] = "window -e -tlc -50 0";
      offScreen[slot] += windowName[slot];
      for (int visible = 0; visible < 2; ++visible) {
        optionMarker[slot][visible] = showMarker(slot, visible, "OptionBoxIcon");
        subMenuMarker[slot][visible] = showMarker(slot, visible, "SubMenuIcon");
      }
      subMenuQuery[slot] = "picture -q -vis OVK_Container";
      subMenuQuery[slot] += slot;
      subMenuQuery[slot] += "SubMenuIcon";
    }
  }
};

const SlotWindowCommands& commands() {
  static const SlotWindowCommands built;
  return built;
}

bool isSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
bool isFlag(int value) { return value == 0 || value == 1; }

}  // namespace

const MString& slotWindowNameEnding(int slot) {
  return isSlot(slot) ? commands().windowName[slot] : emptyText();
}

const MString& slotWindowOffScreen(int slot) {
  return isSlot(slot) ? commands().offScreen[slot] : emptyText();
}

const MString& showOptionMarker(int slot, int visible) {
  return isSlot(slot) && isFlag(visible) ? commands().optionMarker[slot][visible] : emptyText();
}

const MString& showSubMenuMarker(int slot, int visible) {
  return isSlot(slot) && isFlag(visible) ? commands().subMenuMarker[slot][visible] : emptyText();
}

const MString& querySubMenuMarker(int slot) {
  return isSlot(slot) ? commands().subMenuQuery[slot] : emptyText();
}

}  // namespace HaloDeckText
