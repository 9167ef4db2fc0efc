// The desktop reads on Windows.
#include <windows.h>

#include "HostDesktop.h"

namespace HaloDeckHost {

bool cursorPosition(int& x, int& y) {
  POINT point = {0, 0};
  if (!GetCursorPos(&point)) return false;
  x = point.x;
  y = point.y;
  return true;
}

bool readLeftButtonDown(bool& down) {
  down = GetKeyState(VK_LBUTTON) < 0;
  return true;
}

bool readLeftButtonPressed(bool& pressed) {
  pressed = GetAsyncKeyState(VK_LBUTTON) != 0;
  return true;
}

bool readMiddleButtonPressed(bool& pressed) {
  pressed = GetAsyncKeyState(VK_MBUTTON) != 0;
  return true;
}

}  // namespace HaloDeckHost
