// The desktop reads in the simulated host: its backend answers them. With no host
// installed the cursor stands at the origin and no button is down.
#include <halodeck/HostBackend.h>

#include "HostDesktop.h"

namespace HaloDeckHost {

void cursorPosition(int& x, int& y) {
  x = 0;
  y = 0;
  if (halodeck::HostBackend* host = halodeck::hostBackend()) host->cursorPosition(x, y);
}

bool leftButtonDown() {
  halodeck::HostBackend* host = halodeck::hostBackend();
  return host && host->buttonDown(halodeck::kVirtualKeyLeftButton);
}

bool leftButtonPressed() {
  halodeck::HostBackend* host = halodeck::hostBackend();
  return host && host->buttonPressed(halodeck::kVirtualKeyLeftButton);
}

bool middleButtonPressed() {
  halodeck::HostBackend* host = halodeck::hostBackend();
  return host && host->buttonPressed(halodeck::kVirtualKeyMiddleButton);
}

}  // namespace HaloDeckHost
