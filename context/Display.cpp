// Ring display: slot windows, the highlight frame, the label window, the edit wheel
// and the option-box button are shown by moving windows on screen and hidden by
// moving them to the off-screen position (top -50, left 0).
#include <cmath>

#include "HaloDeckContext.h"
#include "MelText.h"
#include "SlotAngles.h"
#include "SlotWindowCommands.h"
#include "host/HostMel.h"

using HaloDeckText::MelLiteral;
using HaloDeckText::slotIconName;
using HaloDeckText::slotWindowOffScreen;

namespace {

// The highlight frame's angle step (radians) and its corner offsets: those of the
// slot windows plus 3 pixels up and to the left.
const double kFrameStep = 0.785398;
const double kFrameLeft = 15.0;
const double kFrameUp = 20.0;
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
  slotLeftText = "";
  slotLeftText += left;
  slotTopText = "";
  slotTopText += top;
  // An icon whose window could not be put on the ring is not on show: choosing
  // its slot runs nothing, as for a slot whose command is in doubt.
  if (!commandText.set("window -e -tlc ", slotTopText, " ", slotLeftText, windowName).run() &&
      static_cast<unsigned int>(slot) < slotKnown.length())
    slotKnown[static_cast<unsigned int>(slot)] = 0;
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
    cosine = std::cos(a);
    sine = std::sin(a);
  }
  const int left = HaloDeckText::truncateToInt((r * cosine + centerX) - kFrameLeft - kFrameMargin);
  const int top = HaloDeckText::truncateToInt((centerY - r * sine) - kFrameUp - kFrameMargin);
  // A highlight that could not be moved leaves the frame where it was: what the
  // screen shows chosen is not this slot, so the release runs nothing.
  if (!commandText.set("window -e -tlc ", top, " ", left, " OVKActiveWindow").run())
    gestureKnown = 0;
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
    static const MString offScreen("window -e -tlc -50 0 OVKEditWheelWindow");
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
  static const MString hide(
      "window -e -tlc -50 0 InfoTextWindow;window -e -tlc -50 0 OVKActiveWindow;"
      "iconTextButton -e -visible 0 OVKOptionActiveButton;");
  noteHide(hide, HaloDeckHost::runMel(hide));
}
