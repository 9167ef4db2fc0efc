// The simulated desktop as the plug-in's own code reads it: the same three reads the
// Win32 calls make, answered by the installed host backend. Plain C++98, since the
// plug-in's host layer includes it; the backend itself is declared in HostBackend.h.
#pragma once

#include <maya/MApiExport.h>

namespace halodeck {

// Virtual-key codes of the mouse buttons, as the operating system numbers them.
const int kVirtualKeyLeftButton = 0x01;
const int kVirtualKeyMiddleButton = 0x04;

// Each read returns whether it succeeded: false with no backend installed, or when
// the backend fails it (see HostBackend.h).
// Cursor position in screen pixels (GetCursorPos); a failed read leaves x and y as
// they were.
HALODECK_SDK_API bool desktopCursorPosition(int& x, int& y);
// The button's state read (GetKeyState); a failed read gives not down.
HALODECK_SDK_API bool desktopButtonDown(int virtualKey, bool& down);
// The button's asynchronous read (GetAsyncKeyState); a failed read gives not pressed.
HALODECK_SDK_API bool desktopButtonPressed(int virtualKey, bool& pressed);

}  // namespace halodeck
