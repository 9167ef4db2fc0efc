#include <halodeck/Desktop.h>
#include <halodeck/HostBackend.h>

namespace halodeck {

void desktopCursorPosition(int& x, int& y) {
  x = 0;
  y = 0;
  if (HostBackend* host = hostBackend()) host->cursorPosition(x, y);
}

bool desktopButtonDown(int virtualKey) {
  HostBackend* host = hostBackend();
  return host && host->buttonDown(virtualKey);
}

bool desktopButtonPressed(int virtualKey) {
  HostBackend* host = hostBackend();
  return host && host->buttonPressed(virtualKey);
}

}  // namespace halodeck
