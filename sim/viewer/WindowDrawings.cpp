#include "viewer/WindowDrawings.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace halodeck::viewer {

namespace {

// The window as it is drawn: all of it but where it stands. A field added to
// mel::Window is compared here too.
bool sameButPlace(const mel::Window& a, const mel::Window& b) {
  return a.name == b.name && a.width == b.width && a.height == b.height && a.title == b.title &&
         a.shown == b.shown && a.made == b.made && a.looks == b.looks;
}

bool sameStyle(const WindowStyle& a, const WindowStyle& b) {
  return a.fill == b.fill && a.stroke == b.stroke && a.strokeWidth == b.strokeWidth &&
         a.outlined == b.outlined;
}

}  // namespace

bool WindowDrawings::held(const mel::UiModel& ui, const std::string& window) {
  held_.clear();
  // Each control can be met once in a tree, so a cycle ends at the limit too.
  const size_t most = std::min(ui.controls.size(), kMostCompared);
  std::vector<std::pair<const std::vector<const mel::Control*>*, size_t>>& todo = todo_;
  todo.clear();
  todo.emplace_back(&ui.children(window), 0);
  while (!todo.empty()) {
    auto& [kids, next] = todo.back();
    if (next == kids->size()) {
      todo.pop_back();
      continue;
    }
    const mel::Control* c = (*kids)[next++];
    if (held_.size() == most) return false;
    held_.push_back(c);
    todo.emplace_back(&ui.children(c->name), 0);
  }
  return true;
}

const std::string& WindowDrawings::window(
    const mel::UiModel& ui, const mel::Window& w, const WindowStyle& style,
    unsigned long long images, const std::function<std::string()>& drawControls,
    const std::function<std::string(const std::string&)>& frame) {
  const bool tree = held(ui, w.name);
  auto it = kept_.find(w.name);
  bool sameControls = false;
  if (tree && it != kept_.end() && it->second.comparable) {
    const Kept& k = it->second;
    sameControls = k.images == images && k.controls.size() == held_.size() &&
                   sameButPlace(k.window, w);
    for (size_t i = 0; sameControls && i < held_.size(); ++i)
      sameControls = k.controls[i] == *held_[i];
  }
  Kept& k = sameControls ? it->second : kept_[w.name];
  if (sameControls) {
    // Whatever the drawing is made from is compared above: drawn anew, it is the same.
    assert(drawControls() == k.drawing);
    if (k.top == w.top && k.left == w.left && sameStyle(k.style, style)) {
      assert(frame(k.drawing) == k.whole);
      return k.whole;
    }
  } else {
    k.drawing = drawControls();
    ++drawn_;
    k.comparable = tree;
    k.controls.clear();
    if (tree) {
      k.window = w;
      k.images = images;
      k.controls.reserve(held_.size());
      for (const mel::Control* c : held_) k.controls.push_back(*c);
    }
  }
  k.top = w.top;
  k.left = w.left;
  k.style = style;
  k.whole = frame(k.drawing);
  return k.whole;
}

void WindowDrawings::forgetGone(const mel::UiModel& ui) {
  for (auto it = kept_.begin(); it != kept_.end();) {
    if (ui.windows.count(it->first)) ++it;
    else it = kept_.erase(it);
  }
}

}  // namespace halodeck::viewer
