// Ring display: slot windows, the highlight frame, the label window, the edit wheel
// and the option-box button are shown by moving windows on screen and hidden by
// moving them to the off-screen position (top -50, left 0).
#include <cmath>

#include "HaloDeckContext.h"
#include "MelText.h"
#include "SlotAngles.h"
#include "SlotWindowCommands.h"
#include "host/HostMel.h"

using HaloDeckText::clampToInt;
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

}  // namespace

void HaloDeckContext::placeSlotWindow(int slot, int left, int top) {
  const MString& windowName = HaloDeckText::slotWindowNameEnding(slot);
  if (windowName == "") return;  // the ring has no such window
  HaloDeckHost::runMel(slotWindowOffScreen(slot));
  if (slotIconName(iconNames, slot) == "") return;
  slotLeftText.set(static_cast<double>(left));
  slotTopText.set(static_cast<double>(top));
  commandText.set("window -e -tlc ", slotTopText, " ", slotLeftText, windowName).run();
}

void HaloDeckContext::hideWheel() {
  hideOverlays();
  showEditWheel(0);
  for (int slot = 0; slot < 8; ++slot) {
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
      HaloDeckGeometry::tabulateSlotAngles([](int k) { return (2 - k) * kFrameStep; });
  const double r = static_cast<double>(wheelRadius);
  double cosine = 0.0;
  double sine = 0.0;
  if (slot >= 0 && slot < 8) {
    cosine = angles.cosine[slot];
    sine = angles.sine[slot];
  } else {
    const double a = (2 - slot) * kFrameStep;
    cosine = std::cos(a);
    sine = std::sin(a);
  }
  const int left =
      HaloDeckText::truncateToInt((r * cosine + centerX) - kFrameLeft - kFrameMargin);
  const int top = HaloDeckText::truncateToInt((centerY - r * sine) - kFrameUp - kFrameMargin);
  commandText.set("window -e -tlc ", top, " ", left, " OVKActiveWindow").run();
}

void HaloDeckContext::showEditWheel(int mode) {
  editWheelMode = static_cast<double>(mode);
  if (mode == 1) {
    const MStatus status =
        commandText
            .set("window -e -tlc ", clampToInt(centerY - 22LL), " ", clampToInt(centerX - 20LL),
                 " OVKEditWheelWindow")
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
  const long long width = static_cast<long long>(label.length()) * 6 + 10;
  commandText.set("iconTextButton -e -iol ", MelLiteral{label}, " InfoTextWindowTextButton").run();
  commandText.set("window -e -w ", clampToInt(width), " InfoTextWindow").run();
  const long long left = centerX - width / 2 + 5;
  const long long top = centerY - 12LL;
  commandText.set("window -e -tlc ", clampToInt(top), " ", clampToInt(left), " InfoTextWindow")
      .run();
}

void HaloDeckContext::hideOverlays() {
  static const MString hide(
      "window -e -tlc -50 0 InfoTextWindow;window -e -tlc -50 0 OVKActiveWindow;"
      "iconTextButton -e -visible 0 OVKOptionActiveButton;");
  noteHide(hide, HaloDeckHost::runMel(hide));
}
