// The simulated desktop as the plug-in's own code reads it: the same three reads the
// Win32 calls make, answered by the installed host backend. Plain C++98, since the
// plug-in's host layer includes it; the backend itself is declared in HostBackend.h.
#pragma once

#include <maya/MApiExport.h>

namespace halodeck {

// Virtual-key codes of the mouse buttons, as the operating system numbers them.
const int kVirtualKeyLeftButton = 0x01;
const int kVirtualKeyMiddleButton = 0x04;

// Cursor position in screen pixels; with no backend installed, the origin.
HALODECK_SDK_API void desktopCursorPosition(int& x, int& y);
// The button's state read (GetKeyState); false with no backend installed.
HALODECK_SDK_API bool desktopButtonDown(int virtualKey);
// The button's asynchronous read (GetAsyncKeyState); false with no backend installed.
HALODECK_SDK_API bool desktopButtonPressed(int virtualKey);

}  // namespace halodeck
