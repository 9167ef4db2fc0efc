#include "viewer/Layout.h"

#include <algorithm>
#include <map>
#include <string>

namespace halodeck::viewer {

namespace {

bool isLayout(const mel::Control& c) {
  return c.type.size() >= 6 && c.type.compare(c.type.size() - 6, 6, "Layout") == 0;
}

int lookInt(const mel::Control& c, const char* flag) {
  const auto it = c.looks.find(flag);
  return it == c.looks.end() ? 0 : static_cast<int>(it->second.asInt());
}

struct Placer {
  const NaturalSize& naturalSize;
  std::map<std::string, std::vector<const mel::Control*>> children;  // shown ones, in order
  std::vector<Placed> placed;

  enum class Flow { Column, Row, Overlap };

  static Flow flowOf(const mel::Control* layout) {
    if (!layout) return Flow::Column;
    if (layout->type == "rowLayout") return Flow::Row;
    if (layout->type == "formLayout") return Flow::Overlap;
    return Flow::Column;
  }

  // Places `c` with its top-left corner at (x, y); returns its size.
  Size place(const mel::Control& c, int x, int y) {
    const size_t index = placed.size();
    placed.push_back({&c, {x, y, 0, 0}});
    Size size = isLayout(c) ? placeChildren(c.name, &c, x, y) : naturalSize(c);
    if (c.width > 0) size.width = c.width;
    if (c.height > 0) size.height = c.height;
    placed[index].rect.width = size.width;
    placed[index].rect.height = size.height;
    return size;
  }

  Size placeChildren(const std::string& parent, const mel::Control* layout, int x, int y) {
    const Flow flow = flowOf(layout);
    const int spacing = layout ? lookInt(*layout, "rowSpacing") : 0;
    Size total;
    int at = 0;
    for (const mel::Control* child : children[parent]) {
      const Size s = flow == Flow::Column ? place(*child, x, y + at)
                     : flow == Flow::Row  ? place(*child, x + at, y)
                                          : place(*child, x, y);
      if (flow == Flow::Column) {
        at += s.height + spacing;
        total.width = std::max(total.width, s.width);
        total.height = at - spacing;
      } else if (flow == Flow::Row) {
        at += s.width;
        total.width = at;
        total.height = std::max(total.height, s.height);
      } else {
        total.width = std::max(total.width, s.width);
        total.height = std::max(total.height, s.height);
      }
    }
    return total;
  }
};

}  // namespace

std::vector<Placed> placeControls(const mel::UiModel& ui, const mel::Window& window,
                                  const NaturalSize& naturalSize) {
  Placer placer{naturalSize, {}, {}};
  for (const mel::Control* c : ui.controlsIn(window.name))
    if (c->visible) placer.children[c->parent].push_back(c);
  placer.placeChildren(window.name, nullptr, 0, 0);
  return placer.placed;
}

}  // namespace halodeck::viewer
