// Ring display: slot windows, the highlight frame, the label window, the edit wheel
// and the option-box button are shown by moving windows on screen and hidden by
// moving them to the off-screen position (top -50, left 0).
#include <cmath>

#include "HaloDeckContext.h"
#include "MelText.h"
#include "host/HostMel.h"

using HaloDeckText::numberText;
using HaloDeckText::slotIconName;

namespace {

// The highlight frame's angle step (radians) and its corner offsets: those of the
// slot windows plus 3 pixels up and to the left.
const double kFrameStep = 0.785398;
const double kFrameLeft = 15.0;
const double kFrameUp = 20.0;
const double kFrameMargin = 3.0;

MString slotWindowOffScreen(int slot) {
  return MString("window -e -tlc -50 0 OVK_ContainerWindow") + numberText(slot);
}

}  // namespace

void HaloDeckContext::placeSlotWindow(int slot, int left, int top) {
  HaloDeckHost::runMel(slotWindowOffScreen(slot));
  if (slotIconName(iconNames, slot) == "") return;
  slotLeftText.set(static_cast<double>(left));
  slotTopText.set(static_cast<double>(top));
  HaloDeckHost::runMel(MString("window -e -tlc ") + slotTopText + " " + slotLeftText +
                       " OVK_ContainerWindow" + numberText(slot));
}

void HaloDeckContext::hideWheel() {
  hideOverlays();
  showEditWheel(0);
  for (int slot = 0; slot < 8; ++slot) {
    HaloDeckHost::runMel(slotWindowOffScreen(slot));
    const MString shown = slotIconName(iconNames, slot);
    if (shown != "") HaloDeckHost::runMel(MString("control -e -vis 0 ") + shown);
    const MString left = slotIconName(previousIconNames, slot);
    if (left != "") HaloDeckHost::runMel(MString("control -e -vis 0 ") + left);
  }
}

void HaloDeckContext::highlightSlot(int slot) {
  showEditWheel(0);
  showInfoText(slot);
  const double r = static_cast<double>(wheelRadius);
  const double a = (2 - slot) * kFrameStep;
  const int left =
      HaloDeckText::truncateToInt((r * std::cos(a) + centerX) - kFrameLeft - kFrameMargin);
  const int top =
      HaloDeckText::truncateToInt((centerY - r * std::sin(a)) - kFrameUp - kFrameMargin);
  HaloDeckHost::runMel(MString("window -e -tlc ") + numberText(top) + " " + numberText(left) +
                       " OVKActiveWindow");
}

void HaloDeckContext::showEditWheel(int mode) {
  editWheelMode = static_cast<double>(mode);
  if (mode == 1) {
    HaloDeckHost::runMel(MString("window -e -tlc ") + numberText(centerY - 22LL) + " " +
                         numberText(centerX - 20LL) + " OVKEditWheelWindow");
  } else {
    HaloDeckHost::runMel("window -e -tlc -50 0 OVKEditWheelWindow");
  }
}

void HaloDeckContext::showInfoText(int slot) {
  MString label;
  const MString icon = slotIconName(iconNames, slot);
  if (icon != "") HaloDeckHost::runMel(MString("iconTextButton -q -l ") + icon, label);
  const long long width = static_cast<long long>(label.length()) * 6 + 10;
  HaloDeckHost::runMel(MString("iconTextButton -e -iol ") + HaloDeckText::melStringLiteral(label) +
                       " InfoTextWindowTextButton");
  HaloDeckHost::runMel(MString("window -e -w ") + numberText(width) + " InfoTextWindow");
  const long long left = centerX - width / 2 + 5;
  const long long top = centerY - 12LL;
  HaloDeckHost::runMel(MString("window -e -tlc ") + numberText(top) + " " + numberText(left) +
                       " InfoTextWindow");
}

void HaloDeckContext::hideOverlays() {
  HaloDeckHost::runMel(
      "window -e -tlc -50 0 InfoTextWindow;window -e -tlc -50 0 OVKActiveWindow;"
      "iconTextButton -e -visible 0 OVKOptionActiveButton;");
}
