// A pointer event that the host hands a tool context; the position it carries is
// the host's, read here only by tools that want it.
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
