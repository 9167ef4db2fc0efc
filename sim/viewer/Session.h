// The viewer's simulator and what its requests do to it, apart from HTTP: one
// Simulator running the menu scripts, driven by pointer events given as JSON.
// Every call is serialised by one mutex, so any thread may call.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "viewer/Svg.h"

namespace halodeck::sim {
class Simulator;
}

namespace halodeck::viewer {

struct SessionOptions {
  std::string menus;   // the MEL file run in every fresh simulator
  std::string plugin;  // the module that loadPlugin "haloDeckContext" loads
  // Seconds for timerX, read before every request that runs anything. Empty: a
  // steady clock counting from the session's start.
  std::function<double()> clock;
  // Called on every fresh simulator before the menu scripts run (to add commands
  // such as `source`).
  std::function<void(sim::Simulator&)> prepare;
  // Further problems with the menu scripts (a menu check's findings), asked after
  // every load with the menu file; each one line, `FILE:LINE: error: message`.
  std::function<std::vector<std::string>(const std::string& menus)> check;
  // Told every problem line of a load as it is found (the terminal, at start and on
  // every reload).
  std::function<void(const std::string& line)> report;
  // Folders of images given by the user (--icons), and an XBMLANGPATH-style list of
  // more; with the menu script's folder and its icons/ sibling they make the image
  // search path (imageSearchPath in ImageLibrary.h).
  std::vector<std::string> iconFolders;
  std::string imagePath;
  SvgOptions svg;
  // The newest entries the simulator keeps of each log (lines of the output).
  size_t logsKept = 1000;
  // Where the menu check's findings are printed at every load; null: nowhere.
  std::ostream* log = nullptr;
};

// A call's body: the text of a request's, or the JSON of a socket message's "body"
// as the message was read, so that it is not written out and read again. Either
// refers to what the caller holds, for the call's time.
struct Body {
  Body(const std::string& body) : text(body) {}
  Body(const char* body) : text(body) {}
  explicit Body(const nlohmann::json& body) : value(&body) {}
  std::string_view text;
  const nlohmann::json* value = nullptr;
};

// An answer: an HTTP status and a JSON body.
struct Reply {
  int status = 200;
  std::string body;
  double micros = -1;  // time taken by the simulator and the answer, when measured
};

class Session {
 public:
  explicit Session(SessionOptions options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The state's "images": {"path": [folders], "missing": [{"name", "reason"}]},
  // the images of the last load's simulator that could not be drawn. Its
  // "picture": {"open", "windows": [{"name", "svg"}], "cursor", "close"}: the
  // "svg" in parts, in drawing order.
  //
  // The state's "problems": one line for each thing wrong with the menu scripts as
  // they were last loaded, `FILE:LINE: error: message` as compilers write it (the
  // script's own MEL error first, then what `check` found, then a warning for each
  // image a control names that cannot be drawn, at the control that named it). A
  // load that succeeds clears them. Its "notes": the check's findings that are no
  // problem (a button bound to no menu), `FILE:LINE: note: message`. Its "scene":
  // {"objects": [{"name", "type"}], "selection": [names]}, the scene model as it
  // stands.
  //
  // The state's logs: "trace", "output" (the script-editor output, text),
  // "recentCommands" and "undo". Each is counted from the simulator's start, and
  // comes with "<log>From" and "<log>Length": the count before its first entry
  // listed and after its last (bytes for the output). The simulator keeps the
  // newest SessionOptions::logsKept entries of each (lines of the output); "dropped" counts, per
  // log, those let go (lines of the output).
  //
  // `since` (from the query string, may be empty) is what the caller already has:
  // a count of trace entries ("120"), or the counts of the logs it names
  // ("trace:120,output:3400,recentCommands:2,undo:2"; bytes of the output). Each
  // log lists only what comes after its count, from the oldest entry kept on;
  // those not named are listed from their oldest entry kept. `view`
  // (may be empty) is "page" for what the viewer's page draws from: the state
  // without its "windows" and its whole "svg", the picture coming in its parts.
  // Every call answers with the state, or with 400/409 and {"error": message},
  // having changed nothing.
  Reply state(const std::string& since, const std::string& view = "");
  // {"type": "press"|"drag"|"hold"|"release", "x": int, "y": int,
  //  "button": "left"|"middle"}
  Reply event(const Body& body, const std::string& since, const std::string& view = "");
  // {"delay": seconds}: the option-box delay of the haloDeck tool.
  Reply delay(const Body& body, const std::string& since, const std::string& view = "");
  // What a person does to a control of a window the menu scripts opened (an
  // editor), as `simClick` and `simSetValue` do it, running its callbacks:
  //   {"control": name, "action": "click"}       clicks it
  //   {"control": name, "value": text|number}    types or picks that value
  // A control that cannot be used so (not there, hidden, disabled, of a kind that
  // takes no click, a line the list lacks) is refused with 409, changing nothing
  // but the script-editor output, which shows the error; an error in a callback
  // the control ran is shown there too, and the answer is the state.
  Reply control(const Body& body, const std::string& since, const std::string& view = "");
  // A fresh simulator, running the menu scripts read anew.
  Reply reload(const std::string& view = "");

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::mutex mutex_;
};

}  // namespace halodeck::viewer
