// The button reads that take a failed read as not pressed, the same on every
// desktop: built on the reads that report failure.
#include "HostDesktop.h"

namespace HaloDeckHost {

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
