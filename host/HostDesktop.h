// The three operating-system reads the plug-in makes: cursor position, the left
// button's state, and the asynchronous pressed state of the left and middle buttons.
#pragma once

namespace HaloDeckHost {

// Cursor position in screen pixels, x to the right, y downward (GetCursorPos).
void cursorPosition(int& x, int& y);

// True while the left button is down (GetKeyState(VK_LBUTTON) negative).
bool leftButtonDown();

// True when the button reads as pressed now (GetAsyncKeyState non-zero).
bool leftButtonPressed();
bool middleButtonPressed();

}  // namespace HaloDeckHost
