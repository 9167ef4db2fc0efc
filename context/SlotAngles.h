// The sine and cosine of an angle per slot, worked out once: the ring's layout and
// the highlight frame use the same angles, one a slot, for every press.
#pragma once

#include <math.h>

#include "SlotCount.h"

namespace HaloDeckGeometry {

struct SlotAngles {
  double cosine[kSlotCount];
  double sine[kSlotCount];
};

// The table of the angles angleOf(0) to angleOf(7).
inline SlotAngles tabulateSlotAngles(double (*angleOf)(int slot)) {
  SlotAngles table;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const double a = angleOf(slot);
    table.cosine[slot] = cos(a);
    table.sine[slot] = sin(a);
  }
  return table;
}

}  // namespace HaloDeckGeometry
