#include "app/Desktop.h"

#include <halodeck/Desktop.h>

namespace halodeck::sim {

void Desktop::setTime(double t, double step) {
  time_ = t;
  step_ = step;
}

double Desktop::readTime() {
  const double now = time_;
  time_ += step_;
  return now;
}

void Desktop::setCursor(int x, int y) {
  x_ = x;
  y_ = y;
  cursorScript_.clear();
  cursorNext_ = 0;
}

void Desktop::scriptCursor(std::deque<std::pair<int, int>> positions) {
  cursorScript_.assign(positions.begin(), positions.end());
  cursorNext_ = 0;
}

void Desktop::queueCursor(int x, int y) {
  if (cursorNext_ == cursorScript_.size()) {
    cursorScript_.clear();
    cursorNext_ = 0;
  }
  cursorScript_.emplace_back(x, y);
}

std::pair<int, int> Desktop::readCursor() {
  if (cursorNext_ < cursorScript_.size()) {
    x_ = cursorScript_[cursorNext_].first;
    y_ = cursorScript_[cursorNext_].second;
    ++cursorNext_;
  }
  return {x_, y_};
}

void Desktop::setButton(Button b, bool down) {
  ButtonState& s = state(b);
  s.down = down;
  s.script.clear();
}

void Desktop::scriptButton(Button b, std::deque<bool> values) {
  ButtonState& s = state(b);
  s.script = std::move(values);
}

bool Desktop::readButtonState(Button b) { return state(b).down; }

bool Desktop::readButtonAsync(Button b) {
  ButtonState& s = state(b);
  if (s.script.empty()) return s.down;
  const bool value = s.script.front();
  s.script.pop_front();
  if (s.script.empty()) s.down = value;
  return value;
}

bool Desktop::buttonDown(Button b) const { return state(b).down; }

bool Desktop::readKeyState(int virtualKey) {
  if (virtualKey == kVirtualKeyLeftButton) return readButtonState(Button::Left);
  if (virtualKey == kVirtualKeyMiddleButton) return readButtonState(Button::Middle);
  return false;
}

bool Desktop::readKeyAsync(int virtualKey) {
  if (virtualKey == kVirtualKeyLeftButton) return readButtonAsync(Button::Left);
  if (virtualKey == kVirtualKeyMiddleButton) return readButtonAsync(Button::Middle);
  return false;
}

}  // namespace halodeck::sim
