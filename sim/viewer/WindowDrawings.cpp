#include "viewer/WindowDrawings.h"

#include <cassert>
#include <utility>

namespace halodeck::viewer {

namespace {

// The window as it is drawn: all of it but where it stands.
bool sameButPlace(const mel::Window& a, const mel::Window& b) {
  return a.name == b.name && a.width == b.width && a.height == b.height && a.title == b.title &&
         a.shown == b.shown && a.made == b.made && a.looks == b.looks;
}

}  // namespace

bool WindowDrawings::held(const mel::UiModel& ui, const std::string& window) {
  held_.clear();
  // Each control can be met once in a tree; meeting more means a cycle.
  const size_t most = ui.controls.size();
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

const std::string& WindowDrawings::controls(const mel::UiModel& ui, const mel::Window& window,
                                            unsigned long long images,
                                            const std::function<std::string()>& draw) {
  const bool tree = held(ui, window.name);
  auto it = kept_.find(window.name);
  if (tree && it != kept_.end() && it->second.comparable) {
    Kept& k = it->second;
    bool same = k.images == images && k.controls.size() == held_.size() &&
                sameButPlace(k.window, window);
    for (size_t i = 0; same && i < held_.size(); ++i) same = k.controls[i] == *held_[i];
    if (same) {
      // Whatever the drawing is made from is compared above: drawn anew, it is the same.
      assert(draw() == k.drawing);
      return k.drawing;
    }
  }
  Kept& k = kept_[window.name];
  k.drawing = draw();
  ++drawn_;
  k.comparable = tree;
  k.controls.clear();
  if (!tree) return k.drawing;  // drawn anew every time
  k.window = window;
  k.images = images;
  k.controls.reserve(held_.size());
  for (const mel::Control* c : held_) k.controls.push_back(*c);
  return k.drawing;
}

void WindowDrawings::forgetGone(const mel::UiModel& ui) {
  for (auto it = kept_.begin(); it != kept_.end();) {
    if (ui.windows.count(it->first)) ++it;
    else it = kept_.erase(it);
  }
}

}  // namespace halodeck::viewer
