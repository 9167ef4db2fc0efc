// The simulated desktop: cursor, left and middle mouse buttons, and the clock that
// timerX reads. Each read can be scripted as a sequence of values. It is the one
// scripted desktop of every fake host: the simulator, the benchmarks' null host and
// the gesture fuzzer's model host all answer the plug-in's desktop reads and its
// timerX from one of these.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace halodeck::sim {

enum class Button { Left, Middle };

class Desktop {
 public:
  // simTime T STEP: the next read gives T, and every read adds STEP afterwards.
  void setTime(double t, double step = 0.0);
  double readTime();
  double peekTime() const { return time_; }
  double timeStep() const { return step_; }

  // simCursor X Y: the cursor stands there, and any script is dropped.
  void setCursor(int x, int y);
  // simCursorScript: the next reads give these positions; then the last one stays.
  void scriptCursor(std::deque<std::pair<int, int>> positions);
  // One more position at the end of the script: read after those still waiting.
  void queueCursor(int x, int y);
  // The script given last starts again from its first position (no copy made: the
  // benchmarks replay one path at every event).
  void replayCursorScript() { cursorNext_ = 0; }
  std::pair<int, int> readCursor();
  // Where the cursor stands, without reading (a script is not advanced).
  std::pair<int, int> cursor() const { return {x_, y_}; }

  // simButton: the state seen by both kinds of read; any script is dropped.
  void setButton(Button b, bool down);
  // simButtonScript: the next asynchronous reads give these; then the last one is
  // the button's state for both kinds of read.
  void scriptButton(Button b, std::deque<bool> values);
  bool readButtonState(Button b);  // GetKeyState
  bool readButtonAsync(Button b);  // GetAsyncKeyState
  // The same two reads by the operating system's virtual-key code, as a host
  // backend is asked them; a key other than the two buttons reads as not pressed.
  bool readKeyState(int virtualKey);
  bool readKeyAsync(int virtualKey);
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
  // The cursor script and the index of the next position to read from it.
  std::vector<std::pair<int, int>> cursorScript_;
  size_t cursorNext_ = 0;
  ButtonState left_;
  ButtonState middle_;
};

}  // namespace halodeck::sim
