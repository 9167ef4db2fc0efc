// The desktop reads in the simulated host: its backend answers them. With no host
// installed no read succeeds: there is no cursor position and no button is down.
#include <halodeck/Desktop.h>

#include "HostDesktop.h"

namespace HaloDeckHost {

bool cursorPosition(int& x, int& y) { return halodeck::desktopCursorPosition(x, y); }

bool readLeftButtonDown(bool& down) {
  return halodeck::desktopButtonDown(halodeck::kVirtualKeyLeftButton, down);
}

bool readLeftButtonPressed(bool& pressed) {
  return halodeck::desktopButtonPressed(halodeck::kVirtualKeyLeftButton, pressed);
}

bool readMiddleButtonPressed(bool& pressed) {
  return halodeck::desktopButtonPressed(halodeck::kVirtualKeyMiddleButton, pressed);
}

}  // namespace HaloDeckHost
