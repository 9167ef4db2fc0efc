// A pointer event that the host hands a tool context; the position it carries is
// the host's, read here only by tools that want it.
#pragma once

#include <maya/MApiExport.h>

class HALODECK_SDK_API MEvent {
 public:
  enum MouseButtonType { kLeftMouse = 1 << 6, kMiddleMouse = 1 << 7 };
  MEvent() = default;
  MouseButtonType mouseButton() const { return button_; }
  void getPosition(short& x, short& y) const { x = x_; y = y_; }

 private:
  MouseButtonType button_ = kLeftMouse;
  short x_ = 0;
  short y_ = 0;
};
