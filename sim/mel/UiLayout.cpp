// Where controls stand in their windows: the layouts' placement of their children.
//
// Each layout places all its children at once, in the area it has:
// - a column layout stacks them from the top, with its -rowSpacing between them;
//   a child takes its own width, or the column's with -adjustableColumn or when
//   it is a layout; -columnAttach "both" N keeps N pixels free on each side;
// - a row layout sets them side by side, child k in column k, as wide as
//   -columnWidth/-cwN give it (else as the child is); the -adjustableColumn takes
//   what the others leave; a child narrower than its column stands by the
//   column's -columnAlign, and -columnAttach/-ct1..6 with their offsets keep it
//   off the column's sides;
// - a row-column layout fills a grid row by row (-numberOfColumns) or column by
//   column (-numberOfRows), each column as wide as its widest child (or its
//   -columnWidth), each row as high as its highest (or its -rowHeight);
// - a form layout places each child by its attachments, and where an edge has
//   none, by the child's own size from the form's top-left corner;
// - a frame layout holds its child below its title bar (unless -labelVisible 0)
//   within -marginWidth/-marginHeight; a collapsed frame is its title bar alone;
// - a tab layout holds each child, one shown at a time, below its tabs;
// - a scroll layout holds its child at the child's own size (the area's width
//   with -childResizable);
// - a menu-bar layout, and a window, hold their children below their menu bar.
// Controls held by a window itself stack as in a column, and a layout among them
// takes the rest of the window.
#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "mel/UiModel.h"

namespace halodeck::mel {

namespace {

// The host's metrics, in pixels, as this model draws them.
constexpr int kIconSize = 32;  // icon buttons, pictures, symbol check boxes
constexpr int kCharWidth = 7;  // the average advance of the UI font
constexpr int kButtonHeight = 24;
constexpr int kTextHeight = 18;
constexpr int kFieldHeight = 22;     // text, int and float fields, option menus
constexpr int kListLineHeight = 16;  // a line of a text scroll list
constexpr int kListRows = 8;         // the lines a text scroll list shows unless told
constexpr int kSeparatorSize = 8;    // a separator's thickness
constexpr int kMenuBarHeight = 20;
constexpr int kFrameTitleHeight = 20;
constexpr int kTabStripHeight = 22;
constexpr int kMaxDepth = 256;  // a runaway chain of parents gives no place

struct Extent {
  int width = 0;
  int height = 0;
};

int textWidth(const std::string& text) { return kCharWidth * static_cast<int>(text.size()); }

int intLook(const Control& c, const char* flag, int fallback) {
  auto it = c.looks.find(flag);
  if (it == c.looks.end() || it->second.isArray()) return fallback;
  return clampPixels(it->second.asInt());
}

// a + b + c..., held within kMaxPixels: the sums the layout keeps as it goes.
int sumPixels(long long a, long long b, long long c = 0) { return clampPixels(a + b + c); }

// The widest label of the items of an option menu.
int widestItem(const std::vector<const Control*>& items) {
  int widest = 0;
  for (const Control* item : items) widest = std::max(widest, textWidth(item->label));
  return widest;
}

class Layouter {
 public:
  Layouter(const UiModel& ui, const UiModel::NaturalSize& naturalSize)
      : ui_(ui), naturalSize_(naturalSize) {}

  // Only the controls that show are laid out (shownControls): a hidden child of a
  // column or form layout is given no place of its own, and costs nothing. Where a
  // shown control is attached to a hidden one, that one's place is worked out then.
  void layOutShownOnly() { shownOnly_ = true; }

  // The children of a window or layout that layouts place (not its menus), in
  // creation order.
  const std::vector<const Control*>& placed(const std::string& parent) {
    auto done = placedChildren_.find(parent);
    if (done != placedChildren_.end()) return done->second;
    std::vector<const Control*>& out = placedChildren_[parent];
    for (const Control* c : ui_.children(parent)) {
      if (!isMenuType(c->type)) out.push_back(c);
    }
    return out;
  }

  // The children that a layout places as it lays out `parent`: every one, or
  // where hidden children take no room and only shown controls are laid out (a
  // window, a column or form layout), the visible ones.
  const std::vector<const Control*>& laidOut(const std::string& parent) {
    if (shownOnly_) {
      const Control* layout = ui_.findControl(parent);
      if (!layout || layout->type == "columnLayout" || layout->type == "formLayout")
        return ui_.shownChildren(parent);
    }
    return placed(parent);
  }

  const std::vector<const Control*>& allChildren(const std::string& parent) {
    return ui_.children(parent);
  }

  int menuBarHeight(const std::string& name) {
    for (const Control* c : ui_.children(name)) {
      if (c->type != "menu") continue;
      const Window* w = ui_.findWindow(name);
      if (w) {
        auto v = w->looks.find("menuBarVisible");
        if (v != w->looks.end() && v->second.asInt() == 0) return 0;
      } else if (const Control* layout = ui_.findControl(name)) {
        if (intLook(*layout, "menuBarVisible", 1) == 0) return 0;
      }
      return kMenuBarHeight;
    }
    return 0;
  }

  // The rectangle of `c` within its window.
  std::optional<Rect> rectOf(const Control& c, int depth = 0) {
    if (isMenuType(c.type) || depth > kMaxDepth) return std::nullopt;
    auto done = rects_.find(&c);
    if (done != rects_.end()) return done->second;
    if (const Window* w = ui_.findWindow(c.parent)) {
      placeInWindow(*w);
    } else if (const Control* parent = ui_.findControl(c.parent)) {
      std::optional<Rect> area = rectOf(*parent, depth + 1);
      if (!area || !isLayoutType(parent->type)) return std::nullopt;
      placeInLayout(*parent, *area, depth);
    }
    done = rects_.find(&c);
    if (done == rects_.end()) return std::nullopt;
    return done->second;
  }

  // Whether the children of `layout` show: not in a collapsed frame.
  static bool showsChildren(const Control& layout) {
    return !(layout.type == "frameLayout" && intLook(layout, "collapse", 0) != 0);
  }

  // The child of a tab layout on show: its selected tab, else the first.
  const Control* shownTab(const Control& tabs) {
    const std::vector<const Control*>& kids = placed(tabs.name);
    if (kids.empty()) return nullptr;
    const int index = tabs.selectedTab >= 1 && tabs.selectedTab <= static_cast<int>(kids.size())
                          ? tabs.selectedTab
                          : 1;
    return kids[static_cast<size_t>(index - 1)];
  }

 private:
  // The size a control asks for in a cell of `cell` pixels: its -width/-height,
  // or else what it holds (a layout) or its natural size.
  Extent wanted(const Control& c, Extent cell, int depth) {
    // Asked again and again as each layout up the chain places its children.
    const auto key = std::make_tuple(&c, cell.width, cell.height);
    auto done = wanted_.find(key);
    if (done != wanted_.end()) return done->second;
    Extent e;
    if (isLayoutType(c.type)) {
      e = depth > kMaxDepth ? Extent{} : contentSize(c, cell, depth + 1);
    } else {
      e = natural(c, cell);
    }
    if (c.width > 0) e.width = c.width;
    if (c.height > 0) e.height = c.height;
    wanted_[key] = e;
    return e;
  }

  Extent natural(const Control& c, Extent cell) {
    if (naturalSize_) {
      if (std::optional<Rect> given = naturalSize_(c)) return {given->width, given->height};
    }
    const std::string_view t = c.type;
    if (t == "button") return {std::max(textWidth(c.label) + 16, 40), kButtonHeight};
    if (t == "text") return {textWidth(c.label) + 4, kTextHeight};
    if (t == "checkBox") return {textWidth(c.label) + 18, kTextHeight};
    if (t == "separator") {
      if (intLook(c, "horizontal", 1) != 0) return {cell.width, kSeparatorSize};
      return {kSeparatorSize, cell.height};
    }
    if (t == "textField") return {100, kFieldHeight};
    if (t == "textFieldGrp") {  // the label's column, then the field's
      const int label = c.label.empty() ? 0 : textWidth(c.label) + 6;
      const int first = c.columns.count(1) && c.columns.at(1).size > 0 ? c.columns.at(1).size
                                                                       : label;
      const int second = c.columns.count(2) && c.columns.at(2).size > 0 ? c.columns.at(2).size
                                                                        : 150;
      return {first + second, kFieldHeight};
    }
    if (t == "textScrollList") {
      const int rows = std::max(1, std::min(intLook(c, "numberOfRows", kListRows), 200));
      return {120, rows * kListLineHeight + 4};
    }
    if (t == "intField" || t == "floatField") return {60, kFieldHeight};
    if (t == "optionMenu" || t == "optionMenuGrp") {
      const int label = c.label.empty() ? 0 : textWidth(c.label) + 6;
      const int menu = widestItem(allChildren(c.name)) + 26;
      if (t == "optionMenuGrp") {
        const int first = c.columns.count(1) && c.columns.at(1).size > 0 ? c.columns.at(1).size
                                                                         : label;
        const int second = c.columns.count(2) && c.columns.at(2).size > 0 ? c.columns.at(2).size
                                                                          : menu;
        return {first + second, kFieldHeight};
      }
      return {label + menu, kFieldHeight};
    }
    return {kIconSize, kIconSize};
  }

  // The area inside a layout that its children share, relative to the layout.
  Rect innerArea(const Control& layout, Extent size) {
    Rect r{0, 0, size.width, size.height};
    if (layout.type == "frameLayout") {
      const int title = intLook(layout, "labelVisible", 1) != 0 ? kFrameTitleHeight : 0;
      const int mw = intLook(layout, "marginWidth", 0);
      const int mh = intLook(layout, "marginHeight", 0);
      r = {mw, title + mh, size.width - 2 * mw, size.height - title - 2 * mh};
    } else if (layout.type == "tabLayout") {
      const int strip = intLook(layout, "tabsVisible", 1) != 0 ? kTabStripHeight : 0;
      r = {0, strip, size.width, size.height - strip};
    } else if (layout.type == "menuBarLayout") {
      const int bar = menuBarHeight(layout.name);
      r = {0, bar, size.width, size.height - bar};
    }
    r.width = std::max(0, r.width);
    r.height = std::max(0, r.height);
    return r;
  }

  // How big a layout is by what it holds, given `cell` pixels to take.
  Extent contentSize(const Control& layout, Extent cell, int depth) {
    const std::vector<const Control*>& kids = laidOut(layout.name);
    const std::string_view t = layout.type;
    Extent e;
    if (t == "columnLayout") {
      const int spacing = intLook(layout, "rowSpacing", 0);
      const int fixed = intLook(layout, "columnWidth", 0);
      int count = 0;
      for (const Control* k : kids) {
        if (!k->visible) continue;
        Extent s = wanted(*k, cell, depth);
        e.width = std::max(e.width, s.width);
        e.height = sumPixels(e.height, s.height, count++ ? spacing : 0);
      }
      if (fixed > 0) e.width = fixed;
      else if (intLook(layout, "adjustableColumn", 0) != 0) e.width = std::max(e.width, cell.width);
      return e;
    }
    if (t == "rowLayout") {
      const std::vector<Rect> r =
          rowPlaces(layout, Rect{0, 0, cell.width, cell.height}, depth, true);
      for (const Rect& k : r) {
        e.width = std::max(e.width, k.left + k.width);
        e.height = std::max(e.height, k.top + k.height);
      }
      return e;
    }
    if (t == "rowColumnLayout" || t == "formLayout") {
      const std::vector<Rect> r =
          t == "formLayout" ? formPlaces(layout, Rect{0, 0, cell.width, cell.height}, depth)
                            : gridPlaces(layout, depth);
      for (size_t k = 0; k < r.size(); ++k) {
        if (!kids[k]->visible) continue;
        e.width = std::max(e.width, r[k].left + r[k].width);
        e.height = std::max(e.height, r[k].top + r[k].height);
      }
      return e;
    }
    // Frames, tabs, scroll and menu-bar layouts: what they hold, and their strips.
    const Rect inside = innerArea(layout, cell);
    Extent inner;
    const Control* tab = t == "tabLayout" ? shownTab(layout) : nullptr;
    for (const Control* k : kids) {
      if (!k->visible || (tab && k != tab)) continue;
      Extent s = wanted(*k, Extent{inside.width, inside.height}, depth);
      inner.width = std::max(inner.width, s.width);
      inner.height = std::max(inner.height, s.height);
    }
    if (t == "frameLayout") {
      const int title = intLook(layout, "labelVisible", 1) != 0 ? kFrameTitleHeight : 0;
      const int mw = intLook(layout, "marginWidth", 0);
      const int mh = intLook(layout, "marginHeight", 0);
      e.width = std::max(inner.width + 2 * mw, textWidth(layout.label) + 16);
      e.height = intLook(layout, "collapse", 0) != 0 ? title : title + inner.height + 2 * mh;
      return e;
    }
    if (t == "tabLayout") {
      int tabs = 0;
      for (const Control* k : kids) {
        auto label = layout.tabLabels.find(k->name);
        tabs = sumPixels(tabs, textWidth(label == layout.tabLabels.end() ? k->name : label->second),
                         16);
      }
      e.width = std::max(inner.width, tabs);
      e.height = inner.height + (intLook(layout, "tabsVisible", 1) != 0 ? kTabStripHeight : 0);
      return e;
    }
    if (t == "menuBarLayout") {
      return {inner.width, inner.height + menuBarHeight(layout.name)};
    }
    return inner;  // scrollLayout
  }

  // ---- placing the children of one parent (relative to the parent's area)

  void placeInWindow(const Window& w) {
    if (placedParents_.count(w.name)) return;
    placedParents_[w.name] = true;
    const int bar = menuBarHeight(w.name);
    const Rect area{0, bar, w.width, std::max(0, w.height - bar)};
    int along = 0;
    for (const Control* k : laidOut(w.name)) {
      Extent s = wanted(*k, Extent{area.width, area.height - along}, 0);
      if (isLayoutType(k->type)) {
        if (k->width <= 0) s.width = area.width;
        if (k->height <= 0) s.height = std::max(0, area.height - along);
      }
      rects_[k] = Rect{0, area.top + along, s.width, s.height};
      if (k->visible) along = sumPixels(along, s.height);
    }
  }

  void placeInLayout(const Control& layout, const Rect& at, int depth) {
    if (placedParents_.count(layout.name)) return;
    placedParents_[layout.name] = true;
    const Rect inner = innerArea(layout, Extent{at.width, at.height});
    const std::vector<const Control*>& kids = laidOut(layout.name);
    std::vector<Rect> r;
    const std::string_view t = layout.type;
    if (t == "columnLayout") r = columnPlaces(layout, inner, depth);
    else if (t == "rowLayout") r = rowPlaces(layout, inner, depth, false);
    else if (t == "rowColumnLayout") r = gridPlaces(layout, depth);
    else if (t == "formLayout") r = formPlaces(layout, inner, depth);
    else r = fillPlaces(layout, inner, depth);
    for (size_t k = 0; k < kids.size() && k < r.size(); ++k) {
      Rect place = r[k];
      place.left = sumPixels(place.left, at.left, inner.left);
      place.top = sumPixels(place.top, at.top, inner.top);
      rects_[kids[k]] = place;
    }
  }

  std::vector<Rect> columnPlaces(const Control& layout, const Rect& area, int depth) {
    const int spacing = intLook(layout, "rowSpacing", 0);
    const int fixed = intLook(layout, "columnWidth", 0);
    const int width = fixed > 0 ? fixed : area.width;
    const bool adjustable = intLook(layout, "adjustableColumn", 0) != 0;
    // -columnAttach SIDE OFFSET, stored as its two values.
    std::string side;
    int offset = 0;
    if (auto it = layout.looks.find("columnAttach");
        it != layout.looks.end() && it->second.sa.size() == 2) {
      side = it->second.sa[0];
      offset = clampPixels(Value::makeString(it->second.sa[1]).asInt());
    }
    std::vector<Rect> out;
    int along = 0;
    for (const Control* k : laidOut(layout.name)) {
      if (shownOnly_ && !k->visible) {
        out.push_back(Rect{});
        continue;
      }
      Extent s = wanted(*k, Extent{width, area.height - along}, depth);
      const bool fill = (adjustable || isLayoutType(k->type) || side == "both") && k->width <= 0;
      Rect r{0, along, s.width, s.height};
      if (fill) r.width = width;
      if (side == "both") {
        r.left = offset;
        if (fill) r.width = std::max(0, width - 2 * offset);
      } else if (side == "left") {
        r.left = offset;
      } else if (side == "right") {
        r.left = width - r.width - offset;
      }
      out.push_back(r);
      if (k->visible) along = sumPixels(along, s.height, spacing);
    }
    return out;
  }

  // Where a child of `width` stands in a cell of `cell` pixels from `start`, by
  // the line's alignment and attachment.
  static void inLine(const LayoutLine* line, int start, int cell, bool stretch, int& at,
                     int& size) {
    const std::string attach = line ? line->attach : "";
    const int offset = line ? line->offset : 0;
    if (stretch || attach == "both") {
      at = start + (attach == "both" || attach == "left" || attach == "top" ? offset : 0);
      size = std::max(0, cell - (attach == "both" ? 2 * offset : (attach.empty() ? 0 : offset)));
      return;
    }
    if (attach == "right" || attach == "bottom") {
      at = start + cell - size - offset;
    } else if (attach == "left" || attach == "top") {
      at = start + offset;
    } else if (line && line->align == "center") {
      at = start + (cell - size) / 2;
    } else if (line && line->align == "right") {
      at = start + cell - size;
    } else {
      at = start;
    }
  }

  std::vector<Rect> rowPlaces(const Control& row, const Rect& area, int depth, bool sizing) {
    const std::vector<const Control*>& kids = placed(row.name);
    // Column k's width: its -columnWidth, else its child's own; the adjustable
    // column takes what the others leave of the row.
    std::vector<Extent> want;
    std::vector<int> widths;
    int used = 0;
    for (size_t k = 0; k < kids.size(); ++k) {
      want.push_back(wanted(*kids[k], Extent{area.width, area.height}, depth));
      auto col = row.columns.find(static_cast<int>(k) + 1);
      const int fixed = col == row.columns.end() ? 0 : col->second.size;
      widths.push_back(fixed > 0 ? fixed : want.back().width);
      if (kids[k]->visible && static_cast<int>(k) + 1 != row.adjustableColumn)
        used = sumPixels(used, widths.back());
    }
    const int adj = row.adjustableColumn;
    if (!sizing && adj >= 1 && adj <= static_cast<int>(kids.size())) {
      widths[static_cast<size_t>(adj - 1)] = std::max(0, area.width - used);
    }
    int height = 0;
    for (size_t k = 0; k < kids.size(); ++k) {
      if (kids[k]->visible) height = std::max(height, want[k].height);
    }
    if (!sizing && area.height > 0) height = area.height;
    std::vector<Rect> out;
    int along = 0;
    for (size_t k = 0; k < kids.size(); ++k) {
      const Control& c = *kids[k];
      auto col = row.columns.find(static_cast<int>(k) + 1);
      const LayoutLine* line = col == row.columns.end() ? nullptr : &col->second;
      const bool stretch = c.width <= 0 && (isLayoutType(c.type) || (line && line->size > 0) ||
                                            static_cast<int>(k) + 1 == adj);
      Rect r{0, 0, want[k].width, want[k].height};
      inLine(line, along, widths[k], stretch, r.left, r.width);
      if (isLayoutType(c.type) && c.height <= 0 && !sizing) r.height = height;
      out.push_back(r);
      if (c.visible) along = sumPixels(along, widths[k], line ? line->spacing : 0);
    }
    return out;
  }

  std::vector<Rect> gridPlaces(const Control& grid, int depth) {
    const std::vector<const Control*>& kids = placed(grid.name);
    const int n = static_cast<int>(kids.size());
    const bool byRows = grid.numberOfColumns <= 0 && grid.numberOfRows > 0;
    const int columns = byRows ? (n + grid.numberOfRows - 1) / grid.numberOfRows
                               : std::max(1, grid.numberOfColumns);
    const int rows = byRows ? grid.numberOfRows : (n + columns - 1) / columns;
    auto cellOf = [&](int k, int& col, int& row) {
      col = byRows ? k / rows : k % columns;
      row = byRows ? k % rows : k / columns;
    };
    std::vector<int> widths(static_cast<size_t>(columns), 0);
    std::vector<int> heights(static_cast<size_t>(std::max(rows, 0)), 0);
    std::vector<Extent> want;
    for (int k = 0; k < n; ++k) {
      want.push_back(wanted(*kids[static_cast<size_t>(k)], Extent{0, 0}, depth));
      int col = 0, row = 0;
      cellOf(k, col, row);
      widths[static_cast<size_t>(col)] =
          std::max(widths[static_cast<size_t>(col)], want.back().width);
      heights[static_cast<size_t>(row)] =
          std::max(heights[static_cast<size_t>(row)], want.back().height);
    }
    for (auto& [index, line] : grid.columns) {
      if (index >= 1 && index <= columns && line.size > 0)
        widths[static_cast<size_t>(index - 1)] = line.size;
    }
    for (auto& [index, line] : grid.rows) {
      if (index >= 1 && index <= rows && line.size > 0)
        heights[static_cast<size_t>(index - 1)] = line.size;
    }
    auto startOf = [](const std::vector<int>& sizes, const std::map<int, LayoutLine>& lines,
                      int index) {
      int at = 0;
      for (int k = 0; k <= index; ++k) {
        auto line = lines.find(k + 1);
        if (line != lines.end()) at = sumPixels(at, line->second.spacing);
        if (k < index) at = sumPixels(at, sizes[static_cast<size_t>(k)]);
      }
      return at;
    };
    std::vector<Rect> out;
    for (int k = 0; k < n; ++k) {
      int col = 0, row = 0;
      cellOf(k, col, row);
      auto line = grid.columns.find(col + 1);
      const Control& c = *kids[static_cast<size_t>(k)];
      Rect r{0, startOf(heights, grid.rows, row), want[static_cast<size_t>(k)].width,
             want[static_cast<size_t>(k)].height};
      const bool stretch = c.width <= 0 && isLayoutType(c.type);
      inLine(line == grid.columns.end() ? nullptr : &line->second,
             startOf(widths, grid.columns, col), widths[static_cast<size_t>(col)], stretch, r.left,
             r.width);
      out.push_back(r);
    }
    return out;
  }

  // Frames, tabs, scroll and menu-bar layouts: each child fills the area (a scroll
  // layout's keeps its own size unless -childResizable).
  std::vector<Rect> fillPlaces(const Control& layout, const Rect& area, int depth) {
    std::vector<Rect> out;
    const bool scroll = layout.type == "scrollLayout";
    for (const Control* k : placed(layout.name)) {
      Rect r{0, 0, area.width, area.height};
      if (scroll || k->width > 0 || k->height > 0 || !isLayoutType(k->type)) {
        Extent s = wanted(*k, Extent{area.width, area.height}, depth);
        if (!scroll && isLayoutType(k->type))
          s = {k->width > 0 ? k->width : area.width, k->height > 0 ? k->height : area.height};
        r.width = s.width;
        r.height = s.height;
        if (scroll && intLook(layout, "childResizable", 0) != 0 && k->width <= 0)
          r.width = area.width;
      }
      out.push_back(r);
    }
    return out;
  }

  // ---- form layouts

  // The attachment of `child`'s edge in `form` (the last given wins), or null.
  const FormAttachment* attachment(const Control& form, const std::string& child,
                                   const std::string& edge) {
    const FormAttachment* found = ui_.attachmentOf(form, child, edge);
    return found && found->kind != FormAttachment::Free ? found : nullptr;
  }

  // Where an attached edge stands, from the form's top or left; false when it
  // cannot be worked out (a chain of attachments that loops).
  bool edgeAt(const Control& form, const FormAttachment& a, const Rect& area, int depth, int& at) {
    const bool horizontal = a.edge == "left" || a.edge == "right";
    const bool farEdge = a.edge == "right" || a.edge == "bottom";
    const int extent = horizontal ? area.width : area.height;
    const int away = farEdge ? -a.offset : a.offset;
    switch (a.kind) {
      case FormAttachment::ToForm: at = (farEdge ? extent : 0) + away; return true;
      case FormAttachment::ToPosition:
        at = (form.divisions > 0 ? a.position * extent / form.divisions : 0) + away;
        return true;
      case FormAttachment::ToControl: {
        const Control* other = ui_.findControl(a.other);
        if (!other) return false;
        if (depth > kMaxDepth) return false;
        for (const Control* busy : placing_) {
          if (busy == other) return false;  // the attachments go round in a circle
        }
        Rect o = formPlace(form, *other, area, depth + 1);
        // An edge follows the facing edge of the other control.
        if (horizontal) at = (farEdge ? o.left : o.left + o.width) + away;
        else at = (farEdge ? o.top : o.top + o.height) + away;
        return true;
      }
      case FormAttachment::Free: break;
    }
    return false;
  }

  // One axis of a child in a form: from its two edges' attachments and its size.
  void axis(const Control& form, const Control& child, const Rect& area, int depth,
            const char* nearName, const char* farName, int want, int& start, int& length) {
    int nearAt = 0;
    int farAt = 0;
    const FormAttachment* n = attachment(form, child.name, nearName);
    const FormAttachment* f = attachment(form, child.name, farName);
    const bool hasNear = n && edgeAt(form, *n, area, depth, nearAt);
    const bool hasFar = f && edgeAt(form, *f, area, depth, farAt);
    length = want;
    if (hasNear && hasFar) {
      start = nearAt;
      length = farAt > nearAt ? farAt - nearAt : 0;
    } else if (hasFar) {
      start = farAt - want;
    } else {
      start = hasNear ? nearAt : 0;
    }
  }

  Rect formPlace(const Control& form, const Control& child, const Rect& area, int depth) {
    // Children attached to each other ask for each other's places: each is worked
    // out once for an area of the form.
    const auto key = std::make_tuple(&child, area.width, area.height);
    auto done = formPlaces_.find(key);
    if (done != formPlaces_.end()) return done->second;
    const Extent s = wanted(child, Extent{area.width, area.height}, depth);
    Rect r;
    placing_.push_back(&child);
    axis(form, child, area, depth, "left", "right", s.width, r.left, r.width);
    axis(form, child, area, depth, "top", "bottom", s.height, r.top, r.height);
    placing_.pop_back();
    // Kept, also when a circle of attachments cut it short: a form's children are
    // always placed together in creation order, so each gets the same place
    // whichever of them is asked for, and a circle costs no more than a chain.
    formPlaces_[key] = r;
    return r;
  }

  std::vector<Rect> formPlaces(const Control& form, const Rect& area, int depth) {
    std::vector<Rect> out;
    for (const Control* k : laidOut(form.name))
      out.push_back(shownOnly_ && !k->visible ? Rect{} : formPlace(form, *k, area, depth));
    return out;
  }

  const UiModel& ui_;
  const UiModel::NaturalSize& naturalSize_;
  bool shownOnly_ = false;
  std::map<std::string, std::vector<const Control*>> placedChildren_;
  std::map<const Control*, Rect> rects_;
  std::map<std::string, bool> placedParents_;
  std::vector<const Control*> placing_;  // form children whose place is being worked out
  std::map<std::tuple<const Control*, int, int>, Extent> wanted_;    // by cell
  std::map<std::tuple<const Control*, int, int>, Rect> formPlaces_;  // by the form's area
};

}  // namespace

bool isLayoutType(std::string_view t) {
  return t == "columnLayout" || t == "rowLayout" || t == "formLayout" || t == "frameLayout" ||
         t == "rowColumnLayout" || t == "scrollLayout" || t == "tabLayout" || t == "menuBarLayout";
}

bool isMenuType(std::string_view t) { return t == "menu" || t == "menuItem" || t == "popupMenu"; }

bool holdsMenuItems(const Control& c) {
  if (c.type == "menuItem") return intLook(c, "subMenu", 0) != 0;
  return c.type == "menu" || c.type == "popupMenu" || c.type == "optionMenu" ||
         c.type == "optionMenuGrp";
}

std::vector<const Control*> UiModel::childrenOf(const std::string& parentName) const {
  return children(parentName);
}

const std::vector<const Control*>& UiModel::children(const std::string& parentName) const {
  if (indexedModel_ != this || indexedStructure_ != structure_ ||
      indexedCount_ != creationOrder.size()) {
    childIndex_.clear();
    attachmentIndex_.clear();
    shownIndex_.clear();
    ordinal_.clear();
    placedCount_.clear();
    for (const std::string& name : creationOrder) {
      auto it = controls.find(name);
      if (it == controls.end()) continue;
      const Control& c = it->second;
      childIndex_[c.parent].push_back(&c);
      if (isMenuType(c.type)) continue;
      ordinal_[&c] = placedCount_[c.parent]++;
      if (c.visible) shownIndex_[c.parent].push_back(&c);
    }
    indexedModel_ = this;
    indexedStructure_ = structure_;
    indexedCount_ = creationOrder.size();
  }
  static const std::vector<const Control*> none;
  auto found = childIndex_.find(parentName);
  return found == childIndex_.end() ? none : found->second;
}

const std::vector<const Control*>& UiModel::shownChildren(const std::string& parentName) const {
  children(parentName);  // indexes anew when the controls changed
  static const std::vector<const Control*> none;
  auto found = shownIndex_.find(parentName);
  return found == shownIndex_.end() ? none : found->second;
}

void UiModel::controlAdded(const Control& c) {
  if (indexedModel_ != this || indexedStructure_ != structure_ ||
      indexedCount_ + 1 != creationOrder.size() || creationOrder.back() != c.name) {
    structureChanged();
    return;
  }
  childIndex_[c.parent].push_back(&c);
  if (!isMenuType(c.type)) {
    ordinal_[&c] = placedCount_[c.parent]++;
    if (c.visible) shownIndex_[c.parent].push_back(&c);
  }
  ++indexedCount_;
}

void UiModel::setVisible(Control& c, bool visible) {
  if (c.visible == visible) return;
  c.visible = visible;
  // Only an indexed control of this model moves in the index (one being made is
  // indexed when it has been added).
  if (indexedModel_ != this || indexedStructure_ != structure_ ||
      indexedCount_ != creationOrder.size())
    return;
  auto at = ordinal_.find(&c);
  if (at == ordinal_.end()) return;
  std::vector<const Control*>& shown = shownIndex_[c.parent];
  auto place = std::lower_bound(shown.begin(), shown.end(), at->second,
                                [this](const Control* k, size_t n) { return ordinal_.at(k) < n; });
  if (visible) shown.insert(place, &c);
  else if (place != shown.end() && *place == &c) shown.erase(place);
}

const FormAttachment* UiModel::attachmentOf(const Control& form, const std::string& child,
                                            const std::string& edge) const {
  children(form.name);  // drops the indexes when the controls changed
  AttachmentIndex& index = attachmentIndex_[form.name];
  if (index.indexed > form.attachments.size()) index = AttachmentIndex{};
  for (; index.indexed < form.attachments.size(); ++index.indexed) {
    const FormAttachment& a = form.attachments[index.indexed];
    index.last[{a.child, a.edge}] = index.indexed;
  }
  auto found = index.last.find({child, edge});
  if (found == index.last.end()) return nullptr;
  return &form.attachments[found->second];
}

std::optional<Rect> UiModel::controlRect(const std::string& nameOrPath,
                                         const NaturalSize& naturalSize) const {
  const Control* c = findControl(nameOrPath);
  if (!c) return std::nullopt;
  return Layouter(*this, naturalSize).rectOf(*c);
}

std::vector<std::pair<const Control*, Rect>> UiModel::shownControls(
    const std::string& windowName, const NaturalSize& naturalSize) const {
  std::vector<std::pair<const Control*, Rect>> out;
  const Window* w = findWindow(windowName);
  if (!w) return out;
  Layouter layouter(*this, naturalSize);
  layouter.layOutShownOnly();
  // Depth first from the window, so that a parent comes before its children.
  std::vector<std::pair<const Control*, int>> todo;
  auto push = [&](const std::string& parent, int depth) {
    const Control* holder = findControl(parent);
    if (holder && !Layouter::showsChildren(*holder)) return;
    const Control* tab = holder && holder->type == "tabLayout" ? layouter.shownTab(*holder)
                                                               : nullptr;
    const std::vector<const Control*>& kids = layouter.laidOut(parent);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      if ((*it)->visible && (!tab || *it == tab)) todo.emplace_back(*it, depth);
    }
  };
  push(w->name, 0);
  while (!todo.empty()) {
    auto [c, depth] = todo.back();
    todo.pop_back();
    std::optional<Rect> r = layouter.rectOf(*c);
    if (!r) continue;
    out.emplace_back(c, *r);
    if (isLayoutType(c->type) && depth < kMaxDepth) push(c->name, depth + 1);
  }
  return out;
}

int UiModel::menuBarHeight(const std::string& windowOrLayout) const {
  return Layouter(*this, {}).menuBarHeight(windowOrLayout);
}

}  // namespace halodeck::mel
