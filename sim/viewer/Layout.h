// Where the controls of a window stand, as their layouts place them. The UI model
// places them (UiModel::shownControls, the same placement that
// UiModel::controlRect gives scripts and tests); the viewer tells it only how big
// the controls it draws from images are, which the model cannot know.
#pragma once

#include <functional>
#include <optional>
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

// The size a control that is not a layout takes by itself as the viewer draws it,
// or nullopt to leave it to the model's natural size for its type.
using NaturalSize = std::function<std::optional<Size>(const mel::Control&)>;

// Every shown control of the window, layouts included, parents before their
// children, with its rectangle; menus are not among them (the menu bar is drawn
// apart, see UiModel::menuBarHeight).
std::vector<Placed> placeControls(const mel::UiModel& ui, const mel::Window& window,
                                  const NaturalSize& naturalSize);

}  // namespace halodeck::viewer
