// The scene commands: primitives made under a name, and listing, selecting and
// deleting them (the Scene of the UI model).
#include <algorithm>
#include <string>
#include <string_view>

#include "BuiltinFlags.h"
#include "CommandErrors.h"
#include "Commands.h"
#include "Evaluator.h"
#include "FlagParser.h"

namespace halodeck::mel {

namespace {

// `name` as a stem that ends in no digit and the number after it, written as
// std::to_string writes it (no leading zero); false for any other name.
bool splitNumbered(const std::string& name, std::string& stem, long long& number) {
  size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  const size_t count = name.size() - digits;
  // Refuses 18 digits or more, which keeps std::stoll within range, and a leading zero, which no
  // generated number has. "pCube12" gives "pCube" and 12; "pCube012" and "pCube0" give false.
  if (count == 0 || count >= 18 || name[digits] == '0') return false;
  stem.assign(name, 0, digits);
  number = std::stoll(name.substr(digits));
  return true;
}

}  // namespace

// Brings the index up to date with `objects`, so it has to run before byName_ or takenBelow_ is
// read. Only the length is compared: an object already indexed must keep its name, its node and
// its place in the vector.
void Scene::sync() const {
  if (objects.size() < indexed_) {
    // Taken out behind the index's back: which numbers came free is not known.
    byName_.clear();
    takenBelow_.clear();
    indexed_ = 0;
  }
  while (indexed_ < objects.size()) indexObject(indexed_++);
}

// emplace keeps an entry that is already there, so of two objects sharing a name the earlier one
// is found. Each name enters byName_ before nameTaken runs, because nameTaken looks it up there.
void Scene::indexObject(size_t at) const {
  const SceneObject& o = objects[at];
  byName_.emplace(o.name, at);
  nameTaken(o.name);
  if (!o.node.empty()) {
    byName_.emplace(o.node, at);
    nameTaken(o.node);
  }
}

void Scene::nameTaken(const std::string& name) const {
  std::string stem;
  long long n = 0;
  if (!splitNumbered(name, stem, n)) return;
  auto it = takenBelow_.find(stem);
  // Only a name that fills the stem's lowest free number moves it. With the value at 3 and pCube4
  // present, adding pCube3 moves it to 5; adding pCube9 changes nothing, since 3 is still free. A
  // stem that was never asked about has no entry to update.
  if (it == takenBelow_.end() || it->second != n) return;
  while (byName_.count(stem + std::to_string(it->second))) ++it->second;
}

void Scene::nameFreed(const std::string& name) const {
  std::string stem;
  long long n = 0;
  if (!splitNumbered(name, stem, n)) return;
  auto it = takenBelow_.find(stem);
  // A freed number below the value becomes the lowest free one: with 1 to 5 taken the value is 6,
  // and freeing 3 makes it 3. Freeing a higher number leaves the unbroken run below the value as
  // it was.
  if (it != takenBelow_.end() && n < it->second) it->second = n;
}

// The pointer leads into `objects`, so it is good only until an object is added or removed.
SceneObject* Scene::find(const std::string& name) {
  sync();
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &objects[it->second];
}

const SceneObject* Scene::find(const std::string& name) const {
  // The other find changes nothing but the mutable index, so dropping const here leaves the
  // objects and the selection untouched.
  return const_cast<Scene*>(this)->find(name);
}

void Scene::remove(const std::vector<std::string>& names) {
  sync();
  std::vector<bool> doomed(objects.size(), false);
  for (const std::string& name : names) {
    auto it = byName_.find(name);
    // Construction nodes are keys of byName_ too, but here only an object's own name dooms it.
    // Unknown and repeated names do no harm.
    if (it != byName_.end() && objects[it->second].name == name) doomed[it->second] = true;
  }
  std::vector<SceneObject> kept;
  kept.reserve(objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!doomed[i]) {
      kept.push_back(std::move(objects[i]));
      continue;
    }
    // Giving the numbers back here keeps takenBelow_ true, so stems need not be counted again from
    // 1 after a removal.
    nameFreed(objects[i].name);
    if (!objects[i].node.empty()) nameFreed(objects[i].node);
  }
  objects = std::move(kept);
  for (const std::string& name : names)
    selection.erase(std::remove(selection.begin(), selection.end(), name), selection.end());
  byName_.clear();
  // Objects behind a removed one have moved, so all names are indexed again. With indexed_ at 0,
  // sync() does not take its shorter-than-indexed branch, which would also discard takenBelow_.
  indexed_ = 0;
  sync();
}

long long Scene::firstFreeNumber(const std::string& stem, long long from) const {
  sync();
  auto it = takenBelow_.find(stem);
  // The first request for a stem counts up from 1 once; after that nameTaken and nameFreed keep
  // the value current.
  if (it == takenBelow_.end()) {
    long long n = 1;
    while (byName_.count(stem + std::to_string(n))) ++n;
    it = takenBelow_.emplace(stem, n).first;
  }
  // A search that begins above the stored value is not stored, because numbers in between may be
  // free. With 3 stored, `from` 7 and 7 and 8 taken, the answer is 9 and the stored value stays 3.
  long long n = std::max(from, it->second);
  while (byName_.count(stem + std::to_string(n))) ++n;
  return n;
}

namespace detail {

namespace {

// One row per command. `command` is also the type of the objects it makes and the stem of their
// node names, and the names in `sizes` must equal the long flag names, since a flag overwrites the
// default stored under the same key.
struct Primitive {
  const char* command;
  const char* objectBase;  // the object's default name, before its number
  std::vector<std::pair<const char*, double>> sizes;  // long flag name, default
};

const std::vector<Primitive>& primitives() {
  static const std::vector<Primitive> all = {
      {"polyCube", "pCube", {{"width", 1.0}, {"height", 1.0}, {"depth", 1.0}}},
      {"polySphere", "pSphere", {{"radius", 1.0}}},
      {"polyCone", "pCone", {{"radius", 1.0}, {"height", 2.0}}},
      {"polyCylinder", "pCylinder", {{"radius", 1.0}, {"height", 2.0}}},
      {"polyPlane", "pPlane", {{"width", 1.0}, {"height", 1.0}}},
      {"polyTorus", "pTorus", {{"radius", 1.0}, {"sectionRadius", 0.5}}},
  };
  return all;
}

// The first free name "<stem>N" with N counting up from `from`: one that names no
// object or node of the scene and no window or control.
std::string firstFree(const UiModel& ui, const std::string& stem, long long from) {
  for (long long n = from;; ++n) {
    // The scene skips its own names in one step, then the UI is asked about the candidate. With
    // pCube1 an object and pCube2 a window, the scene offers 2, the UI refuses it, and the next
    // round gives pCube3.
    n = ui.scene.firstFreeNumber(stem, n);
    std::string candidate = stem + std::to_string(n);
    if (!ui.exists(candidate)) return candidate;
  }
}

// `wanted` when it is free, else the next free name made by counting up the
// number it ends in (or adding 1), as the host renames a clash.
std::string freeName(const UiModel& ui, const std::string& wanted) {
  if (!ui.scene.exists(wanted) && !ui.exists(wanted)) return wanted;
  size_t digits = wanted.size();
  while (digits > 0 && wanted[digits - 1] >= '0' && wanted[digits - 1] <= '9') --digits;
  const std::string stem = wanted.substr(0, digits);
  // "box7" goes on from 8 and "box" from 1. A number of 18 digits or more would risk overflow in
  // std::stoll, so it is dropped and counting starts from 1 on the bare stem.
  const long long n =
      digits < wanted.size() && wanted.size() - digits < 18 ? std::stoll(wanted.substr(digits)) : 0;
  return firstFree(ui, stem, n + 1);
}

// The first free "<base>N", N counting from 1.
std::string numberedName(const UiModel& ui, const std::string& base) {
  return firstFree(ui, base, 1);
}

// Applied to a name given with -name only; generated names do not pass through here. The empty
// test comes first because name[0] is read last.
void checkName(const std::string& name) {
  if (name.empty() || name.find_first_of("|. \t\"") != std::string::npos ||
      (name[0] >= '0' && name[0] <= '9')) {
    fail("invalid object name \"" + name + "\"");
  }
}

// Edits or queries an existing object when such a flag is given, and otherwise makes a new one.
// Only the making path returns names; an edit returns an empty value.
Value primitiveCommand(Evaluator& ev, const Primitive& kind, const Invocation& inv) {
  Scene& scene = ev.ui().scene;
  ParsedFlags scratch;
  const ParsedFlags& p = ev.readFlags(inv, builtinFlags(kind.command), true, scratch);
  if (p.edit && p.query)
    fail("\"" + std::string(kind.command) + "\" cannot edit and query at the same time");
  checkCount(quoted(kind.command), p.positional.size(), 0, 1, Counted::Objects);
  if (p.edit || p.query) {
    const std::string& name = p.object();
    if (name.empty())
      fail("\"" + std::string(kind.command) + (p.edit ? " -edit" : " -query") +
           "\" needs an object name");
    // find also knows construction nodes, so "polyCube1" reaches the same object as "pCube1". The
    // type test below then keeps one primitive's size flags off another's object.
    SceneObject* o = scene.find(name);
    if (!o) fail("No object matches name: " + name);
    if (o->type != kind.command) fail("\"" + name + "\" was not made by " + kind.command);
    for (const FlagUse& use : p.uses) {
      const std::string key(use.flagDef->longName);
      if (use.flagDef->isModeSwitch()) continue;
      // A query answers the first flag that is not a mode switch and ignores those after it.
      if (p.query) {
        if (key == "constructionHistory") return Value::makeInt(o->node.empty() ? 0 : 1);
        return Value::makeFloat(o->sizes[key]);
      }
      o->sizes[key] = use.values[0].f;
      ++scene.revision;
    }
    if (p.query)
      fail("\"" + std::string(kind.command) + " -query\" needs a flag saying what to query");
    return Value();
  }
  if (!p.positional.empty())
    fail("\"" + std::string(kind.command) + "\" makes a new object; name it with -name");
  SceneObject made;
  made.type = kind.command;
  for (const auto& [size, fallback] : kind.sizes) made.sizes[size] = fallback;
  bool history = true;
  std::string wanted;
  for (const FlagUse& use : p.uses) {
    const std::string key(use.flagDef->longName);
    if (key == "name") {
      wanted = use.values[0].s;
      checkName(wanted);
    } else if (key == "constructionHistory") {
      history = use.values[0].i != 0;
    } else {
      made.sizes[key] = use.values[0].f;
    }
  }
  // Names are chosen after the whole flag loop, because -name and -constructionHistory may come in
  // any order.
  made.name = wanted.empty() ? numberedName(ev.ui(), kind.objectBase) : freeName(ev.ui(), wanted);
  if (history) made.node = numberedName(ev.ui(), kind.command);
  // The names are copied into the result and the selection here, before `made` is moved into the
  // scene below.
  std::vector<std::string> result{made.name};
  if (history) result.push_back(made.node);
  scene.selection = {made.name};  // what is made is what is selected
  ++scene.revision;
  scene.objects.push_back(std::move(made));
  return Value::makeStringArray(std::move(result));
}

// A name pattern with * (any run of characters) and ? (any one character).
bool matches(std::string_view pattern, std::string_view name) {
  // `star` is the last * seen and `mark` the place in the name where its run ends. On a mismatch
  // the run grows by one and matching resumes after the star. For "p*1" against "p11", the star
  // first takes nothing, the pattern ends too early, then the star takes one "1" and the rest
  // fits.
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Every name the scene holds, with its type: objects and their construction nodes.
std::vector<std::pair<std::string, std::string>> sceneNames(const Scene& scene) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const SceneObject& o : scene.objects) {
    // Objects are listed as "transform" and their nodes under the command's name, so filtering by
    // type "polyCube" yields polyCube1 and not pCube1.
    out.push_back({o.name, "transform"});
    if (!o.node.empty()) out.push_back({o.node, o.type});
  }
  return out;
}

Value ls(Evaluator& ev, const Invocation& inv) {
  const Scene& scene = ev.ui().scene;
  ParsedFlags p = parseFlags(inv, builtinFlags("ls"), false);
  std::vector<std::string> types;
  for (const FlagUse& use : p.uses) {
    if (use.flagDef->longName == "type") types.push_back(use.values[0].s);
  }
  std::vector<std::pair<std::string, std::string>> names;
  if (p.has("selection")) {
    for (const std::string& s : scene.selection) names.push_back({s, "transform"});
  } else {
    names = sceneNames(scene);
  }
  std::vector<std::string> out;
  // The filters add up, while several types or several patterns are alternatives. The result keeps
  // the scene's or the selection's order, lists a name once even if two patterns fit it, and is
  // empty when nothing fits.
  for (const auto& [name, type] : names) {
    if (p.has("transforms") && type != "transform") continue;
    if (!types.empty() && std::find(types.begin(), types.end(), type) == types.end()) continue;
    if (!p.positional.empty()) {
      bool wanted = false;
      for (const Value& v : p.positional) wanted = wanted || matches(v.asString(), name);
      if (!wanted) continue;
    }
    out.push_back(name);
    if (p.has("showType")) out.push_back(type);
  }
  return Value::makeStringArray(std::move(out));
}

Value select(Evaluator& ev, const Invocation& inv) {
  Scene& scene = ev.ui().scene;
  ParsedFlags p = parseFlags(inv, builtinFlags("select"), false);
  std::vector<std::string> named;
  if (p.has("all")) {
    for (const SceneObject& o : scene.objects) named.push_back(o.name);
  }
  // All names are resolved before the selection changes, so an unknown one leaves it as it was. A
  // node name selects the object it belongs to.
  for (const Value& v : p.positional) {
    const SceneObject* o = scene.find(v.asString());
    if (!o) fail("No object matches name: " + v.asString());
    named.push_back(o->name);
  }
  if (p.has("clear")) {
    if (!named.empty()) fail("\"select -clear\" takes no objects");
    scene.selection.clear();
    ++scene.revision;
    return Value();
  }
  std::vector<std::string>& sel = scene.selection;
  const bool add = p.has("add"), deselect = p.has("deselect"), toggle = p.has("toggle");
  if (int(add) + int(deselect) + int(toggle) + int(p.has("replace")) > 1) {
    fail("\"select\": use one of -add, -deselect, -toggle and -replace");
  }
  ++scene.revision;
  // Replacing is the default, so a bare call with no names empties the selection.
  if (!add && !deselect && !toggle) sel.clear();
  for (const std::string& name : named) {
    auto at = std::find(sel.begin(), sel.end(), name);
    // With a and b selected, toggling b and c leaves a and c. Names already selected are not added
    // twice.
    if (deselect || (toggle && at != sel.end())) {
      if (at != sel.end()) sel.erase(at);
    } else if (at == sel.end()) {
      sel.push_back(name);
    }
  }
  return Value();
}

Value deleteObjects(Evaluator& ev, const Invocation& inv) {
  Scene& scene = ev.ui().scene;
  ParsedFlags p = parseFlags(inv, builtinFlags("delete"), false);
  std::vector<std::string> doomed;
  for (const Value& v : p.positional) {
    const SceneObject* o = scene.find(v.asString());
    if (!o) fail("No object matches name: " + v.asString());
    doomed.push_back(o->name);
  }
  // This is a copy on purpose: remove erases from the selection while it walks the names it was
  // given.
  if (p.positional.empty()) doomed = scene.selection;
  if (doomed.empty()) fail("\"delete\" needs the objects to delete, or a selection");
  scene.remove(doomed);
  ++scene.revision;
  return Value();
}

}  // namespace

void addSceneCommands(Evaluator& ev) {
  auto& b = ev.builtins;
  for (const Primitive& kind : primitives()) {
    // The handler keeps this pointer for as long as it is registered, which works because the
    // table is static and never changes.
    const Primitive* k = &kind;
    b[kind.command] = [&ev, k](const Invocation& inv) { return primitiveCommand(ev, *k, inv); };
  }
  b["ls"] = [&ev](const Invocation& inv) { return ls(ev, inv); };
  b["select"] = [&ev](const Invocation& inv) { return select(ev, inv); };
  b["delete"] = [&ev](const Invocation& inv) { return deleteObjects(ev, inv); };
}

}  // namespace detail

}  // namespace halodeck::mel
