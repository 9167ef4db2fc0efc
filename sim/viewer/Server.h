// The viewer's server: serves the page and the simulator's state on 127.0.0.1,
// and turns the page's pointer events into the tool's handlers.
//
//   GET  /              the page (with /viewer.js and /viewer.css)
//   GET  /state         the UI model, output, trace, recent commands, undo record
//   POST /event         {"type": "press"|"drag"|"hold"|"release", "x": int, "y": int,
//                        "button": "left"|"middle"}
//   POST /delay         {"delay": seconds}: the tool's option-box delay
//   POST /reload        a fresh simulator running the menu scripts read anew; tried
//                        first in a child process (ViewerOptions::trialLoad) while
//                        the other calls are answered, and refused with 409 and
//                        {"error": message}, the old simulator kept, when that load
//                        runs away, crashes or is ended by a limit of the interpreter
//   GET  /socket        a WebSocket on which each text message is one of the calls
//                        above, {"id", "path", "since", "view", "body"}, answered in
//                        turn by {"id", "status", "sim": ms, "answer"}
//
// Every answer is JSON (the state, or {"error": message} with status 400 for a
// malformed request, 409 when there is no tool to act on, 404 for an unknown path,
// 403 for a request from another site's page). GET /state and the POSTs take
// ?since=N, the trace entries the caller already has, and ?view=page, the state
// the page draws from (see Session::state). An empty POST body stands for {}. Each
// HTTP answer carries a Server-Timing header, "sim;dur=MS", the time the simulator
// took over it.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace halodeck::sim {
class Simulator;
}

namespace halodeck::viewer {

struct ViewerOptions {
  int port = 8765;     // 0: any free port
  std::string menus;   // the menu scripts (MEL) that every fresh simulator runs
  std::string plugin;  // the module that loadPlugin "haloDeckContext" loads
  // Image folders given (--icons) and an XBMLANGPATH-style list (SessionOptions).
  std::vector<std::string> iconFolders;
  std::string imagePath;
  // Called on every fresh simulator before the menu scripts run.
  std::function<void(sim::Simulator&)> prepare;
  // More problem lines about the menu scripts, asked after every load (see
  // SessionOptions::check); they join the state's "problems".
  std::function<std::vector<std::string>(const std::string& menus)> check;
  // A program and its arguments that load the menu scripts as a reload would, in a
  // child process (halodeck-sim --check with the same plug-in and options), run
  // before every reload; empty: none. It is given `trialSeconds` to end.
  std::vector<std::string> trialLoad;
  double trialSeconds = 30;
  // Seconds for timerX; empty: the real (steady) clock.
  std::function<double()> clock;
  // Called once the server listens, with its port and a function that stops it;
  // that function may be called from any thread while serveViewer runs.
  std::function<void(int port, std::function<void()> stop)> onListening;
  // Where a failure to listen is reported, and every problem with the menu scripts
  // as each load finds it (at start and on every reload).
  std::ostream* log = nullptr;
};

// Serves until stopped. Returns 0 when stopped, 1 when it cannot listen.
int serveViewer(const ViewerOptions& options);

}  // namespace halodeck::viewer
