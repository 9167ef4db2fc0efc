// The simulated desktop: cursor, left and middle mouse buttons, and the clock that
// timerX reads. Each read can be scripted as a sequence of values.
#pragma once

#include <deque>
#include <utility>

namespace halodeck::sim {

enum class Button { Left, Middle };

class Desktop {
 public:
  // simTime T STEP: the next read gives T, and every read adds STEP afterwards.
  void setTime(double t, double step = 0.0);
  double readTime();
  double peekTime() const { return time_; }

  // simCursor X Y
  void setCursor(int x, int y);
  // simCursorScript: the next reads give these positions; then the last one stays.
  void scriptCursor(std::deque<std::pair<int, int>> positions);
  std::pair<int, int> readCursor();
  std::pair<int, int> cursor() const { return {x_, y_}; }

  // simButton: the state seen by both kinds of read.
  void setButton(Button b, bool down);
  // simButtonScript: the next asynchronous reads give these; then the last one is
  // the button's state for both kinds of read.
  void scriptButton(Button b, std::deque<bool> values);
  bool readButtonState(Button b);  // GetKeyState
  bool readButtonAsync(Button b);  // GetAsyncKeyState
  bool buttonDown(Button b) const;

 private:
  struct ButtonState {
    bool down = false;
    std::deque<bool> script;
  };
  ButtonState& state(Button b) { return b == Button::Left ? left_ : middle_; }
  const ButtonState& state(Button b) const { return b == Button::Left ? left_ : middle_; }

  double time_ = 0.0;
  double step_ = 0.0;
  int x_ = 0;
  int y_ = 0;
  std::deque<std::pair<int, int>> cursorScript_;
  ButtonState left_;
  ButtonState middle_;
};

}  // namespace halodeck::sim
