#include "viewer/Layout.h"

namespace halodeck::viewer {

std::vector<Placed> placeControls(const mel::UiModel& ui, const mel::Window& window,
                                  const NaturalSize& naturalSize) {
  const mel::UiModel::NaturalSize asked =
      [&naturalSize](const mel::Control& c) -> std::optional<mel::Rect> {
    if (!naturalSize) return std::nullopt;
    const std::optional<Size> s = naturalSize(c);
    if (!s) return std::nullopt;
    return mel::Rect{0, 0, s->width, s->height};
  };
  std::vector<Placed> out;
  for (const auto& [control, r] : ui.shownControls(window.name, asked)) {
    out.push_back({control, {r.left, r.top, r.width, r.height}});
  }
  return out;
}

}  // namespace halodeck::viewer
