/*
 * Forwards cursor and button queries to the installed host backend, looked up afresh on each call;
 * without one, every query returns false.
 */
#include <halodeck/Desktop.h>
#include <halodeck/HostBackend.h>

namespace halodeck {

bool desktopCursorPosition(int& x, int& y) {
  HostBackend* host = hostBackend();
  return host && host->cursorPosition(x, y);
}

bool desktopButtonDown(int virtualKey, bool& down) {
  // Cleared first so the caller reads false when no host is installed.
  down = false;
  HostBackend* host = hostBackend();
  return host && host->buttonDown(virtualKey, down);
}

bool desktopButtonPressed(int virtualKey, bool& pressed) {
  pressed = false;
  HostBackend* host = hostBackend();
  return host && host->buttonPressed(virtualKey, pressed);
}

}  // namespace halodeck
