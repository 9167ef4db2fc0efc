// A pointer event that the host hands a tool context's handlers (MPxContext.h says
// which, and when). The position it carries is the host's, in the viewport's
// coordinates, read only by tools that want it. The simulator hands a default event:
// the left button, at (0, 0); the haloDeck context reads neither, and takes the
// cursor from the operating system instead. The event lives only for the one call.
#pragma once

#include <maya/MApiExport.h>

class HALODECK_SDK_API MEvent {
 public:
  enum MouseButtonType { kLeftMouse = 1 << 6, kMiddleMouse = 1 << 7 };
  MEvent() : button_(kLeftMouse), x_(0), y_(0) {}
  MouseButtonType mouseButton() const { return button_; }
  void getPosition(short& x, short& y) const {
    x = x_;
    y = y_;
  }

 private:
  MouseButtonType button_;
  short x_;
  short y_;
};
