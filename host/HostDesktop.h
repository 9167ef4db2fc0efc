// The three operating-system reads the plug-in makes: cursor position, the left
// button's state, and the asynchronous pressed state of the left and middle buttons.
#pragma once

namespace HaloDeckHost {

// Cursor position in screen pixels, x to the right, y downward (GetCursorPos).
// Returns false when the position cannot be read; x and y are then left as they
// were.
bool cursorPosition(int& x, int& y);

// The button reads store the button's state and return whether it could be read;
// a read that fails stores false: the button reads as not pressed. GetKeyState and
// GetAsyncKeyState report no failure of their own, so on Windows they always
// succeed; a simulated host can fail them.
// Whether the left button is down (GetKeyState(VK_LBUTTON) negative).
bool readLeftButtonDown(bool& down);
// Whether the button reads as pressed now (GetAsyncKeyState non-zero).
bool readLeftButtonPressed(bool& pressed);
bool readMiddleButtonPressed(bool& pressed);

// The same reads, a failed one as not pressed.
bool leftButtonDown();
bool leftButtonPressed();
bool middleButtonPressed();

}  // namespace HaloDeckHost
