// The desktop reads in the simulated host: its backend answers them. With no host
// installed the cursor stands at the origin and no button is down.
#include <halodeck/Desktop.h>

#include "HostDesktop.h"

namespace HaloDeckHost {

void cursorPosition(int& x, int& y) { halodeck::desktopCursorPosition(x, y); }

bool leftButtonDown() { return halodeck::desktopButtonDown(halodeck::kVirtualKeyLeftButton); }

bool leftButtonPressed() {
  return halodeck::desktopButtonPressed(halodeck::kVirtualKeyLeftButton);
}

bool middleButtonPressed() {
  return halodeck::desktopButtonPressed(halodeck::kVirtualKeyMiddleButton);
}

}  // namespace HaloDeckHost
