// The desktop reads in the simulated host: its backend answers them. With no host
// installed no read succeeds: there is no cursor position and no button is down.
#include <halodeck/HostBackend.h>

#include "HostDesktop.h"

namespace HaloDeckHost {

bool cursorPosition(int& x, int& y) {
  halodeck::HostBackend* host = halodeck::hostBackend();
  return host != 0 && host->cursorPosition(x, y);
}

bool readLeftButtonDown(bool& down) {
  down = false;
  halodeck::HostBackend* host = halodeck::hostBackend();
  return host != 0 && host->buttonDown(halodeck::kVirtualKeyLeftButton, down);
}

bool readLeftButtonPressed(bool& pressed) {
  pressed = false;
  halodeck::HostBackend* host = halodeck::hostBackend();
  return host != 0 && host->buttonPressed(halodeck::kVirtualKeyLeftButton, pressed);
}

bool readMiddleButtonPressed(bool& pressed) {
  pressed = false;
  halodeck::HostBackend* host = halodeck::hostBackend();
  return host != 0 && host->buttonPressed(halodeck::kVirtualKeyMiddleButton, pressed);
}

bool leftButtonDown() {
  bool down = false;
  readLeftButtonDown(down);
  return down;
}

bool leftButtonPressed() {
  bool pressed = false;
  readLeftButtonPressed(pressed);
  return pressed;
}

bool middleButtonPressed() {
  bool pressed = false;
  readMiddleButtonPressed(pressed);
  return pressed;
}

}  // namespace HaloDeckHost
