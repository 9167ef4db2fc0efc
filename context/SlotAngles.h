// The sine and cosine of an angle per slot, worked out once: the ring's layout and
// the highlight frame use the same eight angles for every press.
#pragma once

#include <cmath>

namespace HaloDeckGeometry {

struct SlotAngles {
  double cosine[8];
  double sine[8];
};

// The table of the angles angleOf(0) to angleOf(7).
inline SlotAngles tabulateSlotAngles(double (*angleOf)(int slot)) {
  SlotAngles table;
  for (int slot = 0; slot < 8; ++slot) {
    const double a = angleOf(slot);
    table.cosine[slot] = std::cos(a);
    table.sine[slot] = std::sin(a);
  }
  return table;
}

}  // namespace HaloDeckGeometry
