// Ring display: slot windows, the highlight frame, the label window, the edit wheel
// and the option-box button are shown by moving windows on screen and hidden by
// moving them to the off-screen position (top -50, left 0).
#include <math.h>

#include "HaloDeckContext.h"
#include "MelText.h"
#include "RingMeasures.h"
#include "SlotAngles.h"
#include "SlotWindowCommands.h"
#include "host/HostMel.h"

using HaloDeckRing::kSlotAnchorLeft;
using HaloDeckRing::kSlotAnchorUp;
using HaloDeckText::MelLiteral;
using HaloDeckText::slotIconName;
using HaloDeckText::slotWindowOffScreen;

namespace {

// The highlight frame's angle step (radians) and its margin: its corner lies 3
// pixels further up and to the left than a slot window's would.
const double kFrameStep = 0.785398;
const double kFrameMargin = 3.0;

// Slot k's highlight-frame angle.
double frameAngle(int slot) { return (2.0 - slot) * kFrameStep; }

// value + offset (a whole number of pixels), clamped to the int range; worked out in
// doubles, so it cannot overflow.
int offsetInt(int value, double offset) {
  return HaloDeckText::truncateToInt(static_cast<double>(value) + offset);
}

}  // namespace

void HaloDeckContext::placeSlotWindow(int slot, int left, int top) {
  const MString& windowName = HaloDeckText::slotWindowNameEnding(slot);
  if (windowName == "") return;  // the ring has no such window
  HaloDeckHost::runMel(slotWindowOffScreen(slot));
  if (slotIconName(iconNames, slot) == "") return;
  // Plain decimal digits, from the ints: the host does not say how it writes a double.
  HaloDeckText::compose(slotLeftText, "", left);
  HaloDeckText::compose(slotTopText, "", top);
  // An icon whose window could not be put on the ring is not on show: choosing
  // its slot runs nothing, as for a slot whose command is in doubt.
  if (!commandText.set("window -e -tlc ", slotTopText, " ", slotLeftText, windowName).run() &&
      static_cast<unsigned int>(slot) < known.slots.length())
    known.slots[static_cast<unsigned int>(slot)] = 0;
}

void HaloDeckContext::hideWheel() {
  hideOverlays();
  showEditWheel(0);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    HaloDeckHost::runMel(slotWindowOffScreen(slot));
    const MString& shown = slotIconName(iconNames, slot);
    if (shown != "") noteControlHide(shown, commandText.set("control -e -vis 0 ", shown).run());
    const MString& left = slotIconName(previousIconNames, slot);
    if (left != "") noteControlHide(left, commandText.set("control -e -vis 0 ", left).run());
  }
}

void HaloDeckContext::highlightSlot(int slot) {
  showEditWheel(0);
  showInfoText(slot);
  static const HaloDeckGeometry::SlotAngles angles =
      HaloDeckGeometry::tabulateSlotAngles(frameAngle);
  const double r = static_cast<double>(wheelRadius);
  double cosine = 0.0;
  double sine = 0.0;
  if (slot >= 0 && slot < kSlotCount) {
    cosine = angles.cosine[slot];
    sine = angles.sine[slot];
  } else {
    const double a = frameAngle(slot);
    cosine = cos(a);
    sine = sin(a);
  }
  const int left =
      HaloDeckText::truncateToInt((r * cosine + centerX) - kSlotAnchorLeft - kFrameMargin);
  const int top = HaloDeckText::truncateToInt((centerY - r * sine) - kSlotAnchorUp - kFrameMargin);
  // A highlight that could not be moved leaves the frame where it was: what the
  // screen shows chosen is not this slot, so the release runs nothing.
  if (!commandText.set("window -e -tlc ", top, " ", left, " OVKActiveWindow").run())
    known.gesture = 0;
}

void HaloDeckContext::showEditWheel(int mode) {
  editWheelMode = static_cast<double>(mode);
  if (mode == 1) {
    const MStatus status = commandText
                               .set("window -e -tlc ", offsetInt(centerY, -22.0), " ",
                                    offsetInt(centerX, -20.0), " OVKEditWheelWindow")
                               .run();
    // An edit wheel that could not be shown is not up.
    if (!status) editWheelMode = 0.0;
  } else {
    const MString& offScreen = HaloDeckText::editWheelOffScreen();
    noteHide(offScreen, HaloDeckHost::runMel(offScreen));
  }
}

void HaloDeckContext::showInfoText(int slot) {
  MString label;
  const MString& icon = slotIconName(iconNames, slot);
  if (icon != "") commandText.set("iconTextButton -q -l ", icon).run(label);
  // Six pixels a character and ten more, an even number, so its half is exact.
  const double width = static_cast<double>(label.length()) * 6.0 + 10.0;
  commandText.set("iconTextButton -e -iol ", MelLiteral(label), " InfoTextWindowTextButton").run();
  commandText.set("window -e -w ", HaloDeckText::truncateToInt(width), " InfoTextWindow").run();
  const int left = offsetInt(centerX, 5.0 - width / 2.0);
  const int top = offsetInt(centerY, -12.0);
  commandText.set("window -e -tlc ", top, " ", left, " InfoTextWindow").run();
}

void HaloDeckContext::hideOverlays() {
  const MString& hide = HaloDeckText::overlaysOffScreen();
  noteHide(hide, HaloDeckHost::runMel(hide));
}
