// The desktop reads on Windows.
#include <windows.h>

#include "HostDesktop.h"

namespace HaloDeckHost {

void cursorPosition(int& x, int& y) {
  POINT point = {0, 0};
  GetCursorPos(&point);
  x = point.x;
  y = point.y;
}

bool leftButtonDown() { return GetKeyState(VK_LBUTTON) < 0; }
bool leftButtonPressed() { return GetAsyncKeyState(VK_LBUTTON) != 0; }
bool middleButtonPressed() { return GetAsyncKeyState(VK_MBUTTON) != 0; }

}  // namespace HaloDeckHost
