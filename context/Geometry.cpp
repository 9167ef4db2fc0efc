// Pointer geometry: the cursor position, the pointer's distance and slot around the
// ring centre, and the ring positions of the eight slot windows.
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include <math.h>

#include "HaloDeckContext.h"
#include "MelText.h"
#include "RingMeasures.h"
#include "SlotAngles.h"
#include "host/HostDesktop.h"

namespace {

// Slot of a pointer in the centre's own pixel column, where the rotation from the
// reference vector is not determined by the two vectors: straight up is slot 0,
// straight down slot 4, and the centre itself slot 0 (its distance 0 is below every
// threshold at which a slot is acted on).
const int kSlotUp = 0;
const int kSlotDown = 4;
const int kSlotAtCentre = 0;

// The sector arithmetic: the bearing shifted by 3.5335 - 3.15 and wrapped at 6.3,
// then divided into sectors 0.785 wide (1.2738853503184713 is the double nearest
// to 1 / 0.785); a ninth, partial sector folds back onto slot 0.
const double kHalfTurn = 3.15;
const double kShift = 3.5335;
const double kWrap = 6.3;
const double kSectorsPerRadian = 1.2738853503184713;

// The layout's start angle and step (radians).
const double kLayoutStart = -1.5708;
const double kLayoutStep = 0.785375;

// Slot k's angle is the start angle with the step added k times: summed, not
// multiplied, as a running sum along the ring gives it.
double layoutAngle(int slot) {
  double a = kLayoutStart;
  for (int k = 0; k < slot; ++k) a += kLayoutStep;
  return a;
}

}  // namespace

bool HaloDeckContext::readCursor(int& x, int& y) {
  int readX = 0;
  int readY = 0;
  const bool read = HaloDeckHost::cursorPosition(readX, readY);
  if (read) {
    lastCursorX = readX;
    lastCursorY = readY;
  }
  // A cursor that cannot be read stays where it was last seen.
  x = lastCursorX;
  y = lastCursorY;
  return read;
}

bool HaloDeckContext::measurePointer(double& distance, int& slot) {
  int x = 0;
  int y = 0;
  const bool read = readCursor(x, y);
  const MVector centre(static_cast<double>(centerX), static_cast<double>(centerY), 0.0);
  const MVector pointer(static_cast<double>(x), static_cast<double>(y), 0.0);
  const MVector offset = pointer - centre;
  distance = offset.length();

  if (offset.x == 0.0) {
    slot = offset.y < 0.0 ? kSlotUp : (offset.y > 0.0 ? kSlotDown : kSlotAtCentre);
    return read;
  }

  // The rotation that turns the downward reference onto the offset: its angle is
  // the angle between them, its axis says on which side of the centre the pointer is.
  const MVector down(0.0, 1.0, 0.0);
  const MQuaternion turn(down, offset);
  MVector axis;
  double theta = 0.0;
  turn.getAxisAngle(axis, theta);

  const double v = fmod(fabs((1.0 - axis.z) * kHalfTurn - theta) + kShift, kWrap);
  const double raw = floor(v * kSectorsPerRadian);
  // raw lies in 0 to kSlotCount for every finite rotation; kSlotCount, and anything
  // a broken rotation could give (NaN included), is slot 0.
  slot = (raw >= 0.0 && raw < static_cast<double>(kSlotCount)) ? static_cast<int>(raw) : 0;
  return read;
}

void HaloDeckContext::layoutWheel() {
  static const HaloDeckGeometry::SlotAngles angles =
      HaloDeckGeometry::tabulateSlotAngles(layoutAngle);
  const double r = static_cast<double>(wheelRadius);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const int left = HaloDeckText::truncateToInt(r * angles.cosine[slot] + centerX -
                                                 HaloDeckRing::kSlotAnchorLeft);
    const int top =
        HaloDeckText::truncateToInt(r * angles.sine[slot] + centerY - HaloDeckRing::kSlotAnchorUp);
    placeSlotWindow(slot, left, top);
  }
}
