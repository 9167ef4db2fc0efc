/*
 * Keeps the ring's fixed MEL commands in one table and answers requests with references into it,
 * so after the first use hiding a window or setting a marker composes no text. The first accessor
 * to need the table builds all of it. Accessors that take a slot or a visibility value check it
 * before indexing, and give emptyText() for one outside the table.
 */
#include "SlotWindowCommands.h"

#include "CommandText.h"
#include "MelText.h"
#include "SlotCount.h"

namespace HaloDeckText {

namespace {

struct SlotWindowCommands {
  MString windowName[kSlotCount];
  MString offScreen[kSlotCount];
  MString optionMarker[kSlotCount][2];
  MString subMenuMarker[kSlotCount][2];
  MString subMenuQuery[kSlotCount];
  MString editWheelOffScreen;
  MString overlaysOffScreen;

  SlotWindowCommands() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      // The leading space lets the name follow a number directly: "window -e -tlc 10 20" plus the
      // entry for slot 3 ends in "20 OVK_ContainerWindow3".
      compose(windowName[slot], " OVK_ContainerWindow", slot);
      compose(offScreen[slot], kMoveOffScreen, "OVK_ContainerWindow", slot);
      for (int visible = 0; visible < 2; ++visible) {
        compose(optionMarker[slot][visible], "picture -e -vis ", visible, " OVK_Container", slot,
                "OptionBoxIcon");
        compose(subMenuMarker[slot][visible], "picture -e -vis ", visible, " OVK_Container", slot,
                "SubMenuIcon");
      }
      compose(subMenuQuery[slot], "picture -q -vis OVK_Container", slot, "SubMenuIcon");
    }
    compose(editWheelOffScreen, kMoveOffScreen, "OVKEditWheelWindow");
    // kMoveOffScreen ends in a space and each name brings its own semicolon, so the pieces join
    // into three separate statements within one command.
    compose(overlaysOffScreen, kMoveOffScreen, "InfoTextWindow;", kMoveOffScreen,
            "OVKActiveWindow;", "iconTextButton -e -visible 0 OVKOptionActiveButton;");
  }
};

const SlotWindowCommands& commands() {
  static const SlotWindowCommands built;
  return built;
}

bool isSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
// The value indexes a row of two entries directly, so 2 or -1 must be turned away rather than
// taken as true.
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

const MString& editWheelOffScreen() { return commands().editWheelOffScreen; }

const MString& overlaysOffScreen() { return commands().overlaysOffScreen; }

}  // namespace HaloDeckText
