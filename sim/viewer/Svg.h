// Draws the simulated screen as SVG: every shown window of the UI model that lies
// on the screen, at its top-left corner with its size, and its visible controls.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mel/UiModel.h"

namespace halodeck::viewer {

class ImageLibrary;
class WindowDrawings;

// How one window is painted. An outlined window (the ring's highlight frame) is
// painted over the others without a fill, its frame drawn over its controls.
struct WindowStyle {
  std::string fill = "#f7f7f4";
  std::string stroke = "#5b6370";
  double strokeWidth = 1.0;
  bool outlined = false;
};

// A part of the screen, in screen pixels.
struct Region {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct SvgOptions {
  int width = 1000;  // the screen, in pixels
  int height = 700;
  // Only this part of the screen is pictured (the picture takes its size); empty:
  // the whole screen.
  std::optional<Region> region;
  // Only the ring's windows are drawn (isRingWindow): what the tool itself moves,
  // without the windows the menu scripts open for the user (an editor).
  bool ringOnly = false;
  // Where the cursor stands; drawn as a small cross-hair when given.
  std::optional<std::pair<int, int>> cursor;
  // Looks of particular windows by name; every other window gets WindowStyle{}.
  std::map<std::string, WindowStyle> styles = defaultStyles();
  // Where the controls' images are found. Without one, or for an image it cannot
  // find or read, the control shows the host's placeholder for a missing image, at
  // the host's icon size (32 by 32).
  std::shared_ptr<ImageLibrary> images;

  // The ring's overlays: the highlight frame, the label window, the edit wheel.
  static std::map<std::string, WindowStyle> defaultStyles();
};

// True for the windows the tool moves: the eight slot windows, the highlight
// frame, the label window and the edit wheel. Every other window is the script's
// own (an editor, a settings window): drawn over the ring, and used with the mouse
// and keyboard rather than pressed through.
bool isRingWindow(std::string_view name);

// True when the window is drawn: it has been shown and some part of it lies on the
// screen. A window moved off screen (top -50) and up to 50 pixels high is not drawn.
bool isOnScreen(const mel::Window& window, const SvgOptions& options);

// The picture in its parts, so that a page can redraw only the windows that changed:
// the opening of the document with the screen's backdrop, each drawn window in
// drawing order, and the cursor; whole() is the document.
struct SvgPicture {
  std::string open;
  std::vector<std::pair<std::string, std::string>> windows;  // name, its <g>
  std::string cursor;
  std::string close;
  std::string whole() const;
};

// The screen as SVG. Each drawn window is a <g class="window"> ("window above" for
// a window not of the ring, drawn over the ring's) carrying data-window, data-top,
// data-left, data-width and data-height, its controls clipped to it; each drawn
// control a <g> carrying data-control and data-type, and, where they apply,
// data-label, data-overlay-label, data-image, data-style, data-value and
// data-command. Controls stand where placeControls (Layout.h) puts them; images are
// embedded as PNG, and a missing one is drawn as a placeholder carrying
// data-missing-image with the image's name. With `drawings`, a window whose
// controls are as they were when it was last drawn there is not drawn again.
SvgPicture renderPicture(const mel::UiModel& ui, const SvgOptions& options = {},
                         WindowDrawings* drawings = nullptr);

// One standalone SVG document of the screen: renderPicture(...).whole().
std::string renderSvg(const mel::UiModel& ui, const SvgOptions& options = {});

}  // namespace halodeck::viewer
