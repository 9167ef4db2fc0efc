// The polling loop behind the -startLoop flag: waits for a mouse button, then drives
// the pointer handlers from the cursor until that button is released.
#include "HaloDeckContext.h"
#include "host/HostDesktop.h"
#include "host/HostMel.h"

namespace {

const int kPassLimit = 1000;
const int kNoButton = 0;
const int kLeftButton = 1;
const int kMiddleButton = 2;

}  // namespace

void HaloDeckContext::runStartLoop() {
  int button = kNoButton;
  int released = 0;
  MEvent event;
  int pass;

  // A button read that fails reads as not pressed: the pass sees no button.
  for (pass = 0; pass < kPassLimit;) {
    if (HaloDeckHost::leftButtonPressed()) button = kLeftButton;
    if (HaloDeckHost::middleButtonPressed()) button = kMiddleButton;
    ++pass;
    if (button != kNoButton) break;
  }

  readCursor(loopCursorX, loopCursorY);
  // The first tracking pass compares with the position read for the press.
  int previousX = loopCursorX;
  int previousY = loopCursorY;
  doPress(event);

  for (pass = 0; pass < kPassLimit;) {
    readCursor(loopCursorX, loopCursorY);
    const bool moved = previousX != loopCursorX || previousY != loopCursorY;
    readCursor(previousX, previousY);
    if (moved) {
      doDrag(event);
    } else {
      doHold(event);
    }
    // A release test that cannot read the button cannot tell whether the user let
    // go: the gesture ends there, and its release runs nothing.
    bool pressed = true;
    bool read = true;
    if (button == kLeftButton) read = HaloDeckHost::readLeftButtonPressed(pressed);
    if (button == kMiddleButton) read = HaloDeckHost::readMiddleButtonPressed(pressed);
    if (!read) known.gesture = 0;
    if (!read || !pressed) released = 1;
    ++pass;
    if (released == 1) break;
  }

  HaloDeckHost::showInfo("doRelease\n");
  doRelease(event);
}
