// Where controls stand in their windows: the layouts' placement of their children.
#include <string_view>
#include <vector>

#include "mel/UiModel.h"

namespace halodeck::mel {

namespace {

struct Size {
  int width = 0;
  int height = 0;
};

bool isLayout(const Control& c) {
  return c.type == "columnLayout" || c.type == "rowLayout" || c.type == "formLayout";
}

// The size a control asks for: its -width/-height, or its type's natural size.
Size wantedSize(const Control& c, const Rect& cell) {
  Size natural{32, 32};
  if (isLayout(c)) natural = {cell.width, cell.height};
  return {c.width > 0 ? c.width : natural.width, c.height > 0 ? c.height : natural.height};
}

int intLook(const Control& c, const char* flag, int fallback) {
  auto it = c.looks.find(flag);
  return it == c.looks.end() || it->second.isArray() ? fallback : static_cast<int>(it->second.asInt());
}

class Layouter {
 public:
  explicit Layouter(const UiModel& ui) : ui_(ui) {}

  // The rectangle of `c` within its window; `depth` stops a runaway chain of parents.
  std::optional<Rect> rectOf(const Control& c, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    Rect inside;  // the parent's area, in window coordinates
    const Control* parent = ui_.findControl(c.parent);
    if (const Window* w = ui_.findWindow(c.parent)) {
      inside = {0, 0, w->width, w->height};
    } else if (parent) {
      std::optional<Rect> p = rectOf(*parent, depth + 1);
      if (!p) return std::nullopt;
      inside = *p;
    } else {
      return std::nullopt;
    }
    if (!parent) {  // directly in a window: a layout fills it, a control sits at its corner
      Size s = wantedSize(c, inside);
      return Rect{0, 0, s.width, s.height};
    }
    Rect r = placeIn(*parent, c, inside, depth);
    r.left += inside.left;
    r.top += inside.top;
    return r;
  }

 private:
  static constexpr int kMaxDepth = 256;

  // `child`'s place inside `layout`, whose area is `area`, relative to that area.
  Rect placeIn(const Control& layout, const Control& child, const Rect& area, int depth) {
    if (layout.type == "formLayout") return placeInForm(layout, child, area, depth);
    const bool column = layout.type != "rowLayout";
    const int spacing = column ? intLook(layout, "rowSpacing", 0) : 0;
    int along = 0;
    for (const Control* sibling : ui_.childrenOf(layout.name)) {
      Size s = wantedSize(*sibling, column ? Rect{0, 0, area.width, area.height - along}
                                           : Rect{0, 0, area.width - along, area.height});
      if (column && intLook(layout, "adjustableColumn", 0) != 0) s.width = area.width;
      if (sibling == &child) {
        return column ? Rect{0, along, s.width, s.height} : Rect{along, 0, s.width, s.height};
      }
      if (sibling->visible) along += (column ? s.height : s.width) + spacing;
    }
    return {};
  }

  // The attachments of `child` in `form`, one per edge (the last given wins).
  static const FormAttachment* attachment(const Control& form, const std::string& child,
                                          std::string_view edge) {
    const FormAttachment* found = nullptr;
    for (const FormAttachment& a : form.attachments) {
      if (a.child == child && a.edge == edge) found = &a;
    }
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
        if (!other || depth > kMaxDepth) return false;
        for (const Control* busy : placing_) {
          if (busy == other) return false;  // the attachments go round in a circle
        }
        Rect o = placeInForm(form, *other, area, depth + 1);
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
            const char* nearName, const char* farName, int wanted, int& start, int& length) {
    int nearAt = 0;
    int farAt = 0;
    const FormAttachment* n = attachment(form, child.name, nearName);
    const FormAttachment* f = attachment(form, child.name, farName);
    const bool hasNear = n && edgeAt(form, *n, area, depth, nearAt);
    const bool hasFar = f && edgeAt(form, *f, area, depth, farAt);
    length = wanted;
    if (hasNear && hasFar) {
      start = nearAt;
      length = farAt > nearAt ? farAt - nearAt : 0;
    } else if (hasFar) {
      start = farAt - wanted;
    } else {
      start = hasNear ? nearAt : 0;
    }
  }

  Rect placeInForm(const Control& form, const Control& child, const Rect& area, int depth) {
    const Size s = wantedSize(child, Rect{0, 0, area.width, area.height});
    Rect r;
    placing_.push_back(&child);
    axis(form, child, area, depth, "left", "right", s.width, r.left, r.width);
    axis(form, child, area, depth, "top", "bottom", s.height, r.top, r.height);
    placing_.pop_back();
    return r;
  }

  const UiModel& ui_;
  std::vector<const Control*> placing_;  // form children whose place is being worked out
};

}  // namespace

std::vector<const Control*> UiModel::childrenOf(const std::string& parentName) const {
  std::vector<const Control*> out;
  for (const std::string& name : creationOrder) {
    auto it = controls.find(name);
    if (it != controls.end() && it->second.parent == parentName) out.push_back(&it->second);
  }
  return out;
}

std::optional<Rect> UiModel::controlRect(const std::string& nameOrPath) const {
  const Control* c = findControl(nameOrPath);
  if (!c) return std::nullopt;
  return Layouter(*this).rectOf(*c, 0);
}

}  // namespace halodeck::mel
