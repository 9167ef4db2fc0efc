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

SceneObject* Scene::find(const std::string& name) {
  for (SceneObject& o : objects) {
    if (o.name == name || (!o.node.empty() && o.node == name)) return &o;
  }
  return nullptr;
}

const SceneObject* Scene::find(const std::string& name) const {
  return const_cast<Scene*>(this)->find(name);
}

namespace detail {

namespace {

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

bool taken(const Scene& scene, const UiModel& ui, const std::string& name) {
  return scene.exists(name) || ui.exists(name);
}

// `wanted` when it is free, else the next free name made by counting up the
// number it ends in (or adding 1), as the host renames a clash.
std::string freeName(const UiModel& ui, const std::string& wanted) {
  if (!taken(ui.scene, ui, wanted)) return wanted;
  size_t digits = wanted.size();
  while (digits > 0 && wanted[digits - 1] >= '0' && wanted[digits - 1] <= '9') --digits;
  const std::string stem = wanted.substr(0, digits);
  long long n =
      digits < wanted.size() && wanted.size() - digits < 18 ? std::stoll(wanted.substr(digits)) : 0;
  for (;;) {
    std::string candidate = stem + std::to_string(++n);
    if (!taken(ui.scene, ui, candidate)) return candidate;
  }
}

// The first free "<base>N", N counting from 1.
std::string numberedName(const UiModel& ui, const std::string& base) {
  for (long long n = 1;; ++n) {
    std::string candidate = base + std::to_string(n);
    if (!taken(ui.scene, ui, candidate)) return candidate;
  }
}

void checkName(const std::string& name) {
  if (name.empty() || name.find_first_of("|. \t\"") != std::string::npos ||
      (name[0] >= '0' && name[0] <= '9')) {
    fail("invalid object name \"" + name + "\"");
  }
}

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
    SceneObject* o = scene.find(name);
    if (!o) fail("No object matches name: " + name);
    if (o->type != kind.command) fail("\"" + name + "\" was not made by " + kind.command);
    for (const FlagUse& use : p.uses) {
      const std::string key(use.flagDef->longName);
      if (use.flagDef->isModeSwitch()) continue;
      if (p.query) {
        if (key == "constructionHistory") return Value::makeInt(o->node.empty() ? 0 : 1);
        return Value::makeFloat(o->sizes[key]);
      }
      o->sizes[key] = use.values[0].f;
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
  made.name = wanted.empty() ? numberedName(ev.ui(), kind.objectBase) : freeName(ev.ui(), wanted);
  if (history) made.node = numberedName(ev.ui(), kind.command);
  std::vector<std::string> result{made.name};
  if (history) result.push_back(made.node);
  scene.selection = {made.name};  // what is made is what is selected
  scene.objects.push_back(std::move(made));
  return Value::makeStringArray(std::move(result));
}

// A name pattern with * (any run of characters) and ? (any one character).
bool matches(std::string_view pattern, std::string_view name) {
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
  for (const Value& v : p.positional) {
    const SceneObject* o = scene.find(v.asString());
    if (!o) fail("No object matches name: " + v.asString());
    named.push_back(o->name);
  }
  if (p.has("clear")) {
    if (!named.empty()) fail("\"select -clear\" takes no objects");
    scene.selection.clear();
    return Value();
  }
  std::vector<std::string>& sel = scene.selection;
  const bool add = p.has("add"), deselect = p.has("deselect"), toggle = p.has("toggle");
  if (int(add) + int(deselect) + int(toggle) + int(p.has("replace")) > 1) {
    fail("\"select\": use one of -add, -deselect, -toggle and -replace");
  }
  if (!add && !deselect && !toggle) sel.clear();
  for (const std::string& name : named) {
    auto at = std::find(sel.begin(), sel.end(), name);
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
  if (p.positional.empty()) doomed = scene.selection;
  if (doomed.empty()) fail("\"delete\" needs the objects to delete, or a selection");
  for (const std::string& name : doomed) {
    scene.objects.erase(std::remove_if(scene.objects.begin(), scene.objects.end(),
                                       [&](const SceneObject& o) { return o.name == name; }),
                        scene.objects.end());
    scene.selection.erase(std::remove(scene.selection.begin(), scene.selection.end(), name),
                          scene.selection.end());
  }
  return Value();
}

}  // namespace

void addSceneCommands(Evaluator& ev) {
  auto& b = ev.builtins;
  for (const Primitive& kind : primitives()) {
    const Primitive* k = &kind;
    b[kind.command] = [&ev, k](const Invocation& inv) { return primitiveCommand(ev, *k, inv); };
  }
  b["ls"] = [&ev](const Invocation& inv) { return ls(ev, inv); };
  b["select"] = [&ev](const Invocation& inv) { return select(ev, inv); };
  b["delete"] = [&ev](const Invocation& inv) { return deleteObjects(ev, inv); };
}

}  // namespace detail

}  // namespace halodeck::mel
