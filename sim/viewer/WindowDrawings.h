// The drawings of windows, kept from one picture to the next, so that a window
// whose controls are as they were is not laid out and drawn again: while a button
// is held the plug-in moves the ring's windows and sets their controls at nearly
// every event, mostly to what they were.
//
// A drawing is kept with everything it was drawn from (the window but for its
// place on the screen, every control it holds, shown or not, and the revision of
// the image library) and given again only when all of that compares equal, so
// that whatever changes a window, by whatever command, draws it anew.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "mel/UiModel.h"
#include "viewer/Svg.h"

namespace halodeck::viewer {

class WindowDrawings {
 public:
  // The drawing of `window` in `style`: frame() around drawControls(), the
  // drawing of what the window holds. Each is the one kept when it was made from
  // the same window, controls and images (and, for the frame, the same place and
  // style), else made anew and kept for next time.
  const std::string& window(const mel::UiModel& ui, const mel::Window& window,
                            const WindowStyle& style, unsigned long long images,
                            const std::function<std::string()>& drawControls,
                            const std::function<std::string(const std::string&)>& frame);

  // Lets go of the drawings of windows that are no longer in the model. Those of
  // windows off the screen are kept: the ring's windows leave it and come back
  // at every press.
  void forgetGone(const mel::UiModel& ui);

  // How many drawings of windows' controls were made rather than given again.
  size_t drawn() const { return drawn_; }

 private:
  struct Kept {
    bool comparable = false;  // false: drawn anew every time (see held())
    mel::Window window;
    std::vector<mel::Control> controls;
    unsigned long long images = 0;
    std::string drawing;  // of the controls
    // The drawing in its frame, at this place and in this style.
    int top = 0;
    int left = 0;
    WindowStyle style;
    std::string whole;
  };

  // Every control `window` holds, directly or nested, depth first in the order of
  // the model's index; false when it holds more than kMostCompared, or its
  // controls' parents do not form a tree under it (a control that holds itself).
  // Such a window is drawn anew every time: a menu of thousands of icons, hidden
  // but a few, costs far less to draw, by what shows, than to compare whole.
  bool held(const mel::UiModel& ui, const std::string& window);
  static constexpr size_t kMostCompared = 256;

  std::unordered_map<std::string, Kept> kept_;
  size_t drawn_ = 0;
  // held()'s answer and its walk, kept to save allocations.
  std::vector<const mel::Control*> held_;
  std::vector<std::pair<const std::vector<const mel::Control*>*, size_t>> todo_;
};

}  // namespace halodeck::viewer
