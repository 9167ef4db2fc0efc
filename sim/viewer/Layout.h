// Where the controls of a window stand, as their layouts place them. This is the
// one place that computes the rectangles of controls; the picture only draws them.
//
// A column layout stacks its shown children from the top (with its -rowSpacing), a
// row layout puts them side by side, a form layout (whose attachments the model
// does not hold) puts each at its top-left corner, as the host does with a child
// that has no attachment. Controls held by the window itself stack as in a column.
// A hidden control takes no room and hides what it holds.
#pragma once

#include <functional>
#include <vector>

#include "mel/UiModel.h"

namespace halodeck::viewer {

struct Size {
  int width = 0;
  int height = 0;
};

// In the window's coordinates: x to the right, y down from its top-left corner.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Placed {
  const mel::Control* control = nullptr;
  Rect rect;
};

// The size a control that is not a layout takes by itself.
using NaturalSize = std::function<Size(const mel::Control&)>;

// Every shown control of the window, layouts included, parents before their
// children, with its rectangle.
std::vector<Placed> placeControls(const mel::UiModel& ui, const mel::Window& window,
                                  const NaturalSize& naturalSize);

}  // namespace halodeck::viewer
