#include "viewer/Session.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Simulator.h"
#include "app/TextFile.h"
#include "check/MenuCheck.h"
#include "mel/ErrorReport.h"
#include "mel/MelString.h"
#include "viewer/ClientJson.h"
#include "viewer/ImageLibrary.h"
#include "viewer/JsonText.h"
#include "viewer/Snapshot.h"
#include "viewer/WindowDrawings.h"

namespace halodeck::viewer {

using nlohmann::json;

namespace {

// Pointer coordinates are kept within this many pixels of the screen's origin: the
// tool's geometry turns them into ints again after adding the ring's radius and
// offsets, which must not overflow.
constexpr long long kMaxCoordinate = 100000;
constexpr double kMaxDelay = 3600.0;

Reply problem(int status, const std::string& message) { return {status, errorJson(message)}; }

Reply badRequest(const std::string& message) { return problem(400, message); }

// The body as a JSON object (the socket message's own, or `storage` holding the
// text's); null with `error` saying what is wrong. An empty body (or one of blanks
// only) is {}: a request that needs nothing may send nothing, and one that needs
// fields is then told which.
const json* objectBody(const Body& body, json& storage, std::string& error) {
  const json* j = body.value;
  if (!j) {
    storage = json::object();
    if (body.text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
      std::optional<json> parsed =
          parseClientJson(body.text.data(), body.text.data() + body.text.size(), error);
      if (!parsed) {
        error = "the body " + error;
        return nullptr;
      }
      storage = std::move(*parsed);
    }
    j = &storage;
  }
  if (!j->is_object()) {
    error = "the body must be a JSON object";
    return nullptr;
  }
  return j;
}

// "a", "b" and "c"
std::string quotedList(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += "\"" + names[i] + "\"";
  }
  return out;
}

// Names the fields of `required` that the object lacks, all of them at once.
bool hasFields(const json& j, const char* what, const std::vector<std::string>& required,
               std::string& error) {
  std::vector<std::string> missing;
  for (const std::string& name : required)
    if (!j.contains(name)) missing.push_back(name);
  if (missing.empty()) return true;
  error = std::string(what) + " needs " + quotedList(required) +
          "; missing: " + quotedList(missing);
  return false;
}

bool coordinate(const json& j, const char* name, int& out, std::string& error) {
  auto it = j.find(name);
  if (it == j.end()) {
    error = std::string("\"") + name + "\" is missing";
    return false;
  }
  if (!it->is_number_integer()) {
    error = std::string("\"") + name + "\" must be an integer, got " + jsonText(*it);
    return false;
  }
  const bool inRange =
      it->is_number_unsigned()
          ? it->get<unsigned long long>() <= static_cast<unsigned long long>(kMaxCoordinate)
          : it->get<long long>() >= -kMaxCoordinate && it->get<long long>() <= kMaxCoordinate;
  if (!inRange) {
    error = std::string("\"") + name + "\" must lie between -" + std::to_string(kMaxCoordinate) +
            " and " + std::to_string(kMaxCoordinate) + ", got " + jsonText(*it);
    return false;
  }
  out = static_cast<int>(it->get<long long>());
  return true;
}

struct PointerEvent {
  std::string type;
  int x = 0;
  int y = 0;
  sim::Button button = sim::Button::Left;
};

bool parseEvent(const Body& body, PointerEvent& e, std::string& error) {
  json storage;
  const json* j = objectBody(body, storage, error);
  if (!j) return false;
  if (!hasFields(*j, "an event", {"type", "x", "y", "button"}, error)) return false;
  auto type = j->find("type");
  if (type == j->end() || !type->is_string()) {
    error = "\"type\" must be one of \"press\", \"drag\", \"hold\", \"release\"";
    return false;
  }
  e.type = type->get<std::string>();
  if (e.type != "press" && e.type != "drag" && e.type != "hold" && e.type != "release") {
    error = "unknown event type " + jsonText(*type) +
            "; expected \"press\", \"drag\", \"hold\" or \"release\"";
    return false;
  }
  if (!coordinate(*j, "x", e.x, error) || !coordinate(*j, "y", e.y, error)) return false;
  auto button = j->find("button");
  const std::string name = button->is_string() ? button->get<std::string>() : std::string();
  if (name == "left") {
    e.button = sim::Button::Left;
  } else if (name == "middle") {
    e.button = sim::Button::Middle;
  } else {
    error = "\"button\" must be \"left\" or \"middle\", got " + jsonText(*button);
    return false;
  }
  return true;
}

// The logs the state lists from a `since` on: each is a count of what the caller
// already has (bytes of the output, entries of the others).
struct Since {
  size_t trace = 0;
  size_t output = 0;
  size_t recentCommands = 0;
  size_t undo = 0;
  // The scene's revision the caller has drawn; the scene is left out while it is
  // the same.
  std::optional<size_t> scene;
  // The picture's revision the caller has drawn: a window drawn as it was then
  // comes by its name alone.
  std::optional<size_t> picture;
};

bool count(const std::string& text, size_t& out) {
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  out = static_cast<size_t>(std::stoull(text));
  return true;
}

// The `since` query value: a count of trace entries, or the counts of the logs
// named, "trace:120,output:3400,recentCommands:2,undo:2" (those left out: 0);
// empty means 0 for every log.
bool parseSince(const std::string& text, Since& out, std::string& error) {
  out = Since{};
  if (text.empty() || count(text, out.trace)) return true;
  const std::string form =
      "\"since\" must be a count of trace entries or counts of the logs "
      "(trace:N,output:N,recentCommands:N,undo:N,scene:N,picture:N), got \"" +
      text + "\"";
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    const size_t colon = item.find(':');
    const std::string name = item.substr(0, colon);
    if ((name == "scene" || name == "picture") && colon != std::string::npos) {
      size_t revision = 0;
      if (!count(item.substr(colon + 1), revision)) {
        error = form;
        return false;
      }
      (name == "scene" ? out.scene : out.picture) = revision;
      at = end + 1;
      continue;
    }
    size_t* slot = name == "trace"            ? &out.trace
                   : name == "output"         ? &out.output
                   : name == "recentCommands" ? &out.recentCommands
                   : name == "undo"           ? &out.undo
                                              : nullptr;
    if (colon == std::string::npos || !slot || !count(item.substr(colon + 1), *slot)) {
      error = form;
      return false;
    }
    at = end + 1;
  }
  return true;
}

// The `view` query value: "" for the whole state, "page" for the page's.
bool parseView(const std::string& text, bool& page, std::string& error) {
  page = text == "page";
  if (page || text.empty()) return true;
  error = "\"view\" must be \"page\" or left out, got \"" + text + "\"";
  return false;
}

// What a call asks of its answer: the log entries after `since`, and which view.
struct Query {
  Since since;
  bool page = false;
};

bool parseQuery(const std::string& since, const std::string& view, Query& query,
                std::string& error) {
  return parseSince(since, query.since, error) && parseView(view, query.page, error);
}

// Where a log's answer starts: at `since`, within the entries still kept, which
// are those from `dropped` to `dropped + kept`.
size_t logFrom(size_t since, size_t dropped, size_t kept) {
  return std::clamp(since, dropped, dropped + kept);
}

// The scenario command that does what the body asks of a control, or "" with `error`.
std::string controlCommand(const Body& body, std::string& error) {
  json storage;
  const json* j = objectBody(body, storage, error);
  if (!j) return "";
  auto name = j->find("control");
  if (name == j->end() || !name->is_string() || name->get<std::string>().empty()) {
    error =
        "a control call needs \"control\", the control's name, and \"action\": \"click\" "
        "or a \"value\"";
    return "";
  }
  auto action = j->find("action");
  auto value = j->find("value");
  if ((action == j->end()) == (value == j->end())) {
    error = "a control call needs either \"action\": \"click\" or a \"value\", not both";
    return "";
  }
  const std::string control = mel::melStringLiteral(name->get<std::string>());
  if (action != j->end()) {
    if (!action->is_string() || action->get<std::string>() != "click") {
      error = "\"action\" must be \"click\", got " + jsonText(*action);
      return "";
    }
    return "simClick " + control + ";";
  }
  std::string text;
  if (value->is_string()) text = value->get<std::string>();
  else if (value->is_boolean()) text = value->get<bool>() ? "1" : "0";
  else if (value->is_number()) text = jsonText(*value);
  else {
    error = "\"value\" must be a string, a number or true/false, got " + jsonText(*value);
    return "";
  }
  return "simSetValue " + control + " " + mel::melStringLiteral(text) + ";";
}

// One problem line for each image that a control names and the viewer cannot draw
// (not found along the search path, or unreadable), placed where the first control
// naming it was made, in the order the scripts made them. Every control's image is
// looked up, so that those of hidden icons are found out before they are shown.
std::vector<std::string> imageProblems(const mel::UiModel& ui, ImageLibrary& images,
                                       const std::string& menus) {
  std::vector<const mel::Control*> named;
  for (const auto& [name, c] : ui.controls)
    if (!c.image.empty()) named.push_back(&c);
  std::sort(named.begin(), named.end(), [](const mel::Control* a, const mel::Control* b) {
    if (a->made.file != b->made.file) return a->made.file < b->made.file;
    if (a->made.line != b->made.line) return a->made.line < b->made.line;
    return a->name < b->name;
  });
  struct Users {
    const mel::Control* first = nullptr;
    int more = 0;
  };
  std::vector<std::string> order;
  std::map<std::string, Users> users;
  for (const mel::Control* c : named) {
    if (images.find(c->image).found) continue;
    Users& u = users[c->image];
    if (!u.first) {
      u.first = c;
      order.push_back(c->image);
    } else {
      ++u.more;
    }
  }
  std::vector<std::string> lines;
  for (const std::string& image : order) {
    const Users& u = users[image];
    const mel::Place& made = u.first->made;
    std::string line = made.file.empty() ? menus : made.file;
    if (!made.file.empty() && made.line > 0) line += ":" + std::to_string(made.line);
    line += ": warning: image \"" + image +
            "\" cannot be drawn, a placeholder shows instead: " + images.find(image).reason +
            " (named by " + u.first->type + " \"" + u.first->name + "\"";
    if (u.more > 0)
      line += " and " + std::to_string(u.more) + (u.more == 1 ? " more control" : " more controls");
    lines.push_back(line + ")");
  }
  return lines;
}

// The scene model: its objects in the order made, with the command that made each,
// and the selection in the order selected.
// `newest`: at most this many of the newest objects are listed (0: all), so that
// the page's answer does not grow with the scene (the state's "sceneObjects"
// counts them all).
void writeScene(JsonText& j, const mel::Scene& scene, size_t newest = 0) {
  const size_t from = newest > 0 && scene.objects.size() > newest ? scene.objects.size() - newest
                                                                  : 0;
  j.beginObject().key("objects").beginArray();
  for (size_t i = from; i < scene.objects.size(); ++i) {
    const mel::SceneObject& o = scene.objects[i];
    j.beginObject().key("name").value(o.name).key("type").value(o.type).endObject();
  }
  j.endArray().key("selection").beginArray();
  for (const std::string& name : scene.selection) j.value(name);
  j.endArray().endObject();
}

// A trace entry in the trace file's own format (TraceEntry::json). Written at once
// from the fields where their text is plain ASCII, as most commands are; otherwise
// read back from the line, which also settles how a result's number is written.
void writeTraceEntry(JsonText& j, const sim::TraceEntry& e) {
  const bool ascii = std::all_of(e.text.begin(), e.text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii || e.op == "result") {
    try {
      j.value(json::parse(e.json()));
    } catch (const json::exception&) {
      // Text that is not UTF-8 cannot pass through the JSON parser, so such an
      // entry is given with its fields as they are.
      j.beginObject().key("op").value(e.op).key("text").value(e.text).endObject();
    }
    return;
  }
  j.beginObject();
  if (e.op == "exec") {
    j.key("cmd").value(e.text).key("display").value(e.display).key("op").value(e.op);
    j.key("undo").value(e.undo);
  } else if (e.op == "image") {
    j.key("index").value(e.index).key("op").value(e.op).key("path").value(e.text);
  } else if (e.op == "cursor" || e.op == "register" || e.op == "deregister") {
    j.key("name").value(e.text).key("op").value(e.op);
  } else if (e.op == "dirty") {
    j.key("op").value(e.op);
  } else {
    j.key("op").value(e.op).key("text").value(e.text);
  }
  j.endObject();
}

// The newest objects of the scene that the page's view lists.
constexpr size_t kSceneShown = 200;

}  // namespace

struct Session::Impl {
  SessionOptions options;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::unique_ptr<sim::Simulator> sim;
  long long generation = 0;
  bool menusOk = false;
  std::string menusError;
  std::vector<std::string> problems;  // of the last load; see Session::state
  std::vector<std::string> notes;     // of the last load's check; see Session::state
  // The images that cannot be drawn, as problem lines, worked out again whenever
  // more images are missing than when they were last worked out.
  mutable std::vector<std::string> imageLines;
  mutable size_t imagesMissing = 0;
  // Each window of the picture as last drawn for an answer, and the revision at
  // which its drawing last changed. The revision goes up whenever the picture
  // changes, across reloads too, so that a caller's revision never names a
  // picture other than the one it drew.
  struct DrawnWindow {
    std::string svg;
    std::string quoted;  // the svg as a JSON string
    size_t revision = 0;
  };
  mutable std::map<std::string, DrawnWindow, std::less<>> drawnWindows;
  mutable WindowDrawings windowDrawings;  // each window as last drawn
  mutable std::string drawnOpen;
  mutable std::string drawnOpenQuoted;  // as a JSON string
  mutable size_t pictureRevision = 0;
  std::optional<double> optionBoxDelay;

  double now() const {
    if (options.clock) return options.clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // timerX follows the clock: the time is set before anything runs.
  void tick() { sim->desktop().setTime(now(), 0.0); }

  // The name the menu scripts created the haloDeck tool under ("" for none).
  std::string toolName() const {
    const mel::Value* v = sim->mel().variable("$gHD_Ctx");
    return v ? v->asString() : std::string();
  }
  bool haveTool() const {
    const std::string name = toolName();
    return !name.empty() && sim->context(name) != nullptr;
  }

  void load() {
    // The old simulator goes first: a Simulator hands the host's role back to the
    // one made before it, so two must not overlap.
    sim.reset();
    sim = std::make_unique<sim::Simulator>();
    sim->setDefaultPluginPath(options.plugin);
    // Images are read anew with the scripts.
    options.svg.images = std::make_shared<ImageLibrary>(
        imageSearchPath(options.iconFolders, options.imagePath, options.menus));
    defineSnapshotCommand(*sim, options.svg);
    if (options.prepare) options.prepare(*sim);
    ++generation;
    menusOk = false;
    menusError.clear();
    problems.clear();
    notes.clear();
    imageLines.clear();
    imagesMissing = 0;
    std::string text;
    std::string why;
    if (!sim::readTextFile(options.menus, text, why)) {
      menusError = "cannot read the menu scripts \"" + options.menus + "\": " + why;
      sim->mel().write("// Error: " + menusError + "\n");
      problems.push_back(options.menus + ": error: cannot read the menu scripts: " + why);
    } else {
      tick();
      const mel::Outcome outcome = sim->mel().run(text, options.menus);
      menusOk = outcome.ok;
      if (!outcome.ok) {
        // Where the error happened, then the places that led there.
        const std::vector<mel::SourcePlace>& places = outcome.places;
        menusError = places.empty()
                         ? options.menus + ":" + std::to_string(outcome.line) + ":" +
                               std::to_string(outcome.column) + ": " + outcome.message
                         : mel::placeName(places.front(), options.menus) + ": " + outcome.cause;
        if (places.size() > 1)
          menusError += " (" + mel::placesInline(places, 1, places.size(), options.menus) + ")";
      }
      // The same check as halodeck-sim --check, on what the scripts just made; a
      // script that failed is reported as its own error.
      const std::vector<check::Finding> findings =
          outcome.ok ? check::inspectMenus(*sim, options.menus)
                     : std::vector<check::Finding>{check::scriptError(options.menus, outcome)};
      for (const check::Finding& f : findings)
        (f.severity == check::Severity::Note ? notes : problems).push_back(f.text());
    }
    if (options.check) {
      for (std::string& line : options.check(options.menus)) problems.push_back(std::move(line));
    }
    imageLines = imageProblems(sim->ui(), *options.svg.images, options.menus);
    imagesMissing = options.svg.images->missing().size();
    for (const std::vector<std::string>* lines : {&problems, &imageLines, &notes}) {
      for (const std::string& line : *lines) {
        if (options.report) options.report(line);
        if (options.log) *options.log << line << "\n" << std::flush;
      }
    }
    refreshDelay();
    sim->keepLogs(options.logsKept);
  }

  // Reads the tool's option-box delay back from it. The query is the viewer's own,
  // not the user's doing, so the plug-in calls it makes are kept out of the trace.
  void refreshDelay() {
    optionBoxDelay.reset();
    if (!haveTool() || !sim->mel().hasCommand("haloDeckContext")) return;
    const std::vector<sim::TraceEntry> before = sim->trace().entries();
    const mel::Outcome outcome =
        sim->run("global string $gHD_Ctx; haloDeckContext -q -obd $gHD_Ctx;");
    sim->trace().clear();
    for (const sim::TraceEntry& e : before) sim->trace().add(e);
    if (outcome.ok && outcome.value.isNumber()) optionBoxDelay = outcome.value.asFloat();
  }

  // The UI model's windows with their controls, for programs that read the state.
  json windowList() const {
    const mel::UiModel& ui = sim->ui();
    json windows = json::array();
    for (const auto& [name, w] : ui.windows) {
      json controls = json::array();
      for (const mel::Control* c : ui.controlsIn(name)) {
        controls.push_back({{"name", c->name},
                            {"type", c->type},
                            {"parent", c->parent},
                            {"visible", c->visible},
                            {"label", c->label},
                            {"overlayLabel", c->overlayLabel},
                            {"image", c->image},
                            {"command", c->command},
                            {"docTag", c->docTag},
                            {"value", c->value}});
      }
      windows.push_back({{"name", name},
                         {"top", w.top},
                         {"left", w.left},
                         {"width", w.width},
                         {"height", w.height},
                         {"shown", w.shown},
                         {"onScreen", isOnScreen(w, options.svg)},
                         {"controls", std::move(controls)}});
    }
    return windows;
  }

  // The state as JSON text, written as it is gathered: this is the answer to every
  // pointer event. Keys are written in sorted order, as a JSON library writes them.
  std::string state(const Query& query) const {
    const mel::UiModel& ui = sim->ui();
    // Each log from where the caller is, within what the simulator keeps of it.
    const sim::Simulator::LogsDropped& dropped = sim->logsDropped();
    const std::vector<sim::TraceEntry>& entries = sim->trace().entries();
    const size_t traceFrom = logFrom(query.since.trace, dropped.trace, entries.size());
    const std::string& out = sim->output();
    // A repeated error's count, not yet written: shown after the output, and not
    // counted in it, so that the line written later comes in its place.
    const std::string heldBack = sim->outputHeldBack();
    size_t outputAt = logFrom(query.since.output, dropped.outputBytes, out.size()) -
                      dropped.outputBytes;
    // A count of bytes that falls inside a character starts at the next one.
    while (outputAt < out.size() && (static_cast<unsigned char>(out[outputAt]) & 0xC0) == 0x80)
      ++outputAt;
    const size_t recentFrom =
        logFrom(query.since.recentCommands, dropped.recentCommands, ui.recentCommands.size());
    const std::vector<std::string>& undoRecord = sim->undoRecord();
    const size_t undoFrom = logFrom(query.since.undo, dropped.undo, undoRecord.size());

    SvgOptions svg = options.svg;
    const auto [x, y] = sim->desktop().cursor();
    svg.cursor = std::make_pair(x, y);
    const SvgPicture picture = renderPicture(ui, svg, &windowDrawings);
    notePicture(picture);
    const std::vector<ImageLibrary::Missing> missingImages = options.svg.images->missing();
    // Drawing may have looked up an image named since the load.
    if (missingImages.size() != imagesMissing) {
      imageLines = imageProblems(ui, *options.svg.images, options.menus);
      imagesMissing = options.svg.images->missing().size();
    }

    JsonText j;
    j.beginObject();
    j.key("buttons").beginObject();
    j.key("left").value(sim->desktop().buttonDown(sim::Button::Left));
    j.key("middle").value(sim->desktop().buttonDown(sim::Button::Middle));
    j.endObject();
    j.key("cursor").beginObject().key("x").value(x).key("y").value(y).endObject();
    j.key("dropped").beginObject();
    j.key("output").value(dropped.outputLines);
    j.key("recentCommands").value(dropped.recentCommands);
    j.key("trace").value(dropped.trace);
    j.key("undo").value(dropped.undo);
    j.endObject();
    j.key("generation").value(generation);
    j.key("images").beginObject();
    j.key("missing").beginArray();
    for (const ImageLibrary::Missing& m : missingImages)
      j.beginObject().key("name").value(m.name).key("reason").value(m.reason).endObject();
    j.endArray();
    j.key("path").beginArray();
    for (const std::string& folder : options.svg.images->folders()) j.value(folder);
    j.endArray();
    j.endObject();
    j.key("menus").beginObject();
    j.key("error").value(menusError).key("file").value(options.menus).key("ok").value(menusOk);
    j.endObject();
    j.key("notes").beginArray();
    for (const std::string& note : notes) j.value(note);
    j.endArray();
    j.key("optionBoxDelay");
    if (optionBoxDelay) j.value(*optionBoxDelay);
    else j.null();
    j.key("output").value(out.substr(outputAt) + heldBack);
    j.key("outputFrom").value(dropped.outputBytes + outputAt);
    j.key("outputHeldBack").value(heldBack);
    j.key("outputLength").value(dropped.outputBytes + out.size());
    j.key("picture").beginObject();
    j.key("close").value(picture.close).key("cursor").value(picture.cursor);
    j.key("open").raw(drawnOpenQuoted);
    j.key("windows").beginArray();
    for (const auto& [name, g] : picture.windows) {
      j.beginObject().key("name").value(name);
      const DrawnWindow& drawn = drawnWindows.at(name);
      if (!query.since.picture || *query.since.picture < drawn.revision)
        j.key("svg").raw(drawn.quoted);
      j.endObject();
    }
    j.endArray();
    j.endObject();
    j.key("pictureRevision").value(pictureRevision);
    j.key("problems").beginArray();
    for (const std::string& line : problems) j.value(line);
    for (const std::string& line : imageLines) j.value(line);
    j.endArray();
    j.key("recentCommands").beginArray();
    for (size_t i = recentFrom - dropped.recentCommands; i < ui.recentCommands.size(); ++i) {
      const mel::RecentCommand& r = ui.recentCommands[i];
      j.beginObject().key("command").value(r.command).key("label").value(r.label).endObject();
    }
    j.endArray();
    j.key("recentCommandsFrom").value(recentFrom);
    j.key("recentCommandsLength").value(dropped.recentCommands + ui.recentCommands.size());
    if (!query.since.scene || *query.since.scene != ui.scene.revision) {
      j.key("scene");
      writeScene(j, ui.scene, query.page ? kSceneShown : 0);
    }
    j.key("sceneObjects").value(ui.scene.objects.size());
    j.key("sceneRevision").value(ui.scene.revision);
    j.key("screen").beginObject();
    j.key("height").value(options.svg.height).key("width").value(options.svg.width);
    j.endObject();
    if (!query.page) j.key("svg").value(picture.whole());
    j.key("tool").value(sim->currentTool());
    j.key("toolHasHandlers").value(sim->currentContext() != nullptr);
    j.key("trace").beginArray();
    for (size_t i = traceFrom - dropped.trace; i < entries.size(); ++i)
      writeTraceEntry(j, entries[i]);
    j.endArray();
    j.key("traceFrom").value(traceFrom);
    j.key("traceLength").value(dropped.trace + entries.size());
    j.key("undo").beginArray();
    for (size_t i = undoFrom - dropped.undo; i < undoRecord.size(); ++i) j.value(undoRecord[i]);
    j.endArray();
    j.key("undoFrom").value(undoFrom);
    j.key("undoLength").value(dropped.undo + undoRecord.size());
    if (!query.page) j.key("windows").value(windowList());
    j.endObject();
    return j.take();
  }

  // Takes the picture in: a window drawn otherwise than before, or new, is marked
  // with a revision of its own, and a window no longer drawn is let go (drawn
  // again later, it counts as new). A change of the screen itself marks every
  // window anew.
  void notePicture(const SvgPicture& picture) const {
    const size_t next = pictureRevision + 1;
    bool changed = false;
    if (picture.open != drawnOpen) {
      drawnOpen = picture.open;
      drawnOpenQuoted = JsonText::quoted(drawnOpen);
      drawnWindows.clear();
      changed = true;
    }
    std::unordered_set<std::string_view> names;
    for (const auto& [name, g] : picture.windows) names.insert(name);
    for (auto it = drawnWindows.begin(); it != drawnWindows.end();) {
      if (names.count(it->first)) {
        ++it;
      } else {
        it = drawnWindows.erase(it);
        changed = true;
      }
    }
    for (const auto& [name, g] : picture.windows) {
      DrawnWindow& drawn = drawnWindows[name];
      if (drawn.revision != 0 && drawn.svg == g) continue;
      drawn.svg = g;
      drawn.quoted = JsonText::quoted(g);
      drawn.revision = next;
      changed = true;
    }
    if (changed) pictureRevision = next;
  }

  Reply ok(const Query& query) const { return {200, state(query)}; }

  Reply event(const Body& body, const Query& query) {
    std::string error;
    PointerEvent e;
    if (!parseEvent(body, e, error)) return badRequest(error);
    // A release gives the tool back to the one the menu scripts recorded, which has
    // no pointer handlers; the next press picks the haloDeck tool again, as the user
    // would from the tool box.
    if (!sim->currentContext() && e.type == "press" && haveTool()) {
      tick();
      sim->run("global string $gHD_Ctx; setToolTo $gHD_Ctx;");
    }
    if (!sim->currentContext()) {
      // The button is up whatever the tool: a release that no tool takes still lets
      // it go, so that no refused request leaves a button held.
      if (e.type == "release") sim->desktop().setButton(e.button, false);
      sim->keepLogs(options.logsKept);
      return problem(409, "the current tool \"" + sim->currentTool() +
                              "\" has no pointer handlers; press to pick the haloDeck tool");
    }
    sim::Desktop& desktop = sim->desktop();
    desktop.setCursor(e.x, e.y);
    if (e.type == "press") desktop.setButton(e.button, true);
    if (e.type == "release") desktop.setButton(e.button, false);
    tick();
    // Delivered as the scenario command does it, so that commands the tool defers
    // run once the event has been handled, as in the host.
    sim->run("simEvent " + e.type + ";");
    sim->keepLogs(options.logsKept);
    return ok(query);
  }

  Reply control(const Body& body, const Query& query) {
    std::string error;
    const std::string command = controlCommand(body, error);
    if (command.empty()) return badRequest(error);
    const std::string verb = command.substr(0, command.find(' '));
    tick();
    const mel::Outcome outcome = sim->run(command);
    // The command's own refusal comes before anything changed but the output,
    // which shows the error as the script editor would; any other error is a
    // callback's, which ran as the host runs it, and the state shows what it did.
    if (!outcome.ok && outcome.message.rfind(verb + ": ", 0) == 0)
      return problem(409, outcome.message.substr(verb.size() + 2));
    return ok(query);
  }

  Reply delay(const Body& body, const Query& query) {
    std::string error;
    json storage;
    const json* j = objectBody(body, storage, error);
    if (!j) return badRequest(error);
    if (!hasFields(*j, "the delay", {"delay"}, error)) return badRequest(error);
    auto value = j->find("delay");
    if (!value->is_number() || !std::isfinite(value->get<double>()) || value->get<double>() < 0.0 ||
        value->get<double>() > kMaxDelay)
      return badRequest("\"delay\" must be a number of seconds from 0 to " +
                        std::to_string(static_cast<int>(kMaxDelay)) + ", got " + jsonText(*value));
    if (!haveTool()) return problem(409, "the menu scripts made no haloDeck tool ($gHD_Ctx)");
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.6f", value->get<double>());
    tick();
    sim->run(std::string("global string $gHD_Ctx; haloDeckContext -e -obd ") + seconds +
             " $gHD_Ctx;");
    refreshDelay();
    sim->keepLogs(options.logsKept);
    return ok(query);
  }
};

Session::Session(SessionOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->load();
}

Session::~Session() = default;

namespace {

// No input may take the viewer down: anything thrown while answering becomes a 500.
// The reply carries the time it took, for the Server-Timing header.
template <typename F>
Reply guarded(F&& answer) {
  const auto start = std::chrono::steady_clock::now();
  try {
    Reply reply = answer();
    reply.micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    return reply;
  } catch (const std::exception& e) {
    return problem(500, std::string("internal error: ") + e.what());
  } catch (...) {
    return problem(500, "internal error");
  }
}

// The call's answer, or a 400 when its query values are malformed.
template <typename F>
Reply answerQuery(const std::string& since, const std::string& view, F&& answer) {
  Query query;
  std::string error;
  if (!parseQuery(since, view, query, error)) return badRequest(error);
  return answer(query);
}

}  // namespace

Reply Session::state(const std::string& since, const std::string& view) {
  std::lock_guard<std::mutex> lock(mutex_);
  return guarded([&] {
    return answerQuery(since, view, [&](const Query& query) { return impl_->ok(query); });
  });
}

Reply Session::event(const Body& body, const std::string& since, const std::string& view) {
  std::lock_guard<std::mutex> lock(mutex_);
  return guarded([&] {
    return answerQuery(since, view, [&](const Query& query) { return impl_->event(body, query); });
  });
}

Reply Session::delay(const Body& body, const std::string& since, const std::string& view) {
  std::lock_guard<std::mutex> lock(mutex_);
  return guarded([&] {
    return answerQuery(since, view, [&](const Query& query) { return impl_->delay(body, query); });
  });
}

Reply Session::control(const Body& body, const std::string& since, const std::string& view) {
  std::lock_guard<std::mutex> lock(mutex_);
  return guarded([&] {
    return answerQuery(since, view,
                       [&](const Query& query) { return impl_->control(body, query); });
  });
}

Reply Session::reload(const std::string& view) {
  std::lock_guard<std::mutex> lock(mutex_);
  return guarded([&] {
    return answerQuery("", view, [&](const Query& query) {
      impl_->load();
      return impl_->ok(query);
    });
  });
}

}  // namespace halodeck::viewer
