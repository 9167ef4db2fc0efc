#include "FaultSweep.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <halodeck/ContextAccess.h>
#include <maya/MEvent.h>

#include "SimCli.h"
#include "app/Simulator.h"
#include "context/HaloDeckContext.h"
#include "viewer/Svg.h"

namespace fs = std::filesystem;

namespace halodeck::tools {

namespace {

// ---- what one run records

struct RunRecord {
  bool fired = false;
  std::string failedCall;  // as the simulator describes it: exec "TEXT", cursor read, ...
  long long counted = 0;   // plug-in calls from the first gesture to the scenario's end
  std::string stopped;     // the MEL error that stopped the scenario; "" when it ran out
  // Per gesture (0: before the first press or -sl edit), the menu commands that ran.
  std::vector<std::vector<std::string>> choices;
  std::vector<std::string> problems;    // broken release invariants, in words
  std::vector<std::string> extraCalls;  // the extra gesture's trace, as JSON lines
  std::vector<std::string> pictures;    // the screen after each of its events, as SVG
};

// Records are written as "TAG LENGTH\nBYTES\n", so that any text survives.
void put(std::string& out, char tag, std::string_view text) {
  out += tag;
  out += ' ';
  out += std::to_string(text.size());
  out += '\n';
  out.append(text.data(), text.size());
  out += '\n';
}

std::string serialize(const RunRecord& r) {
  std::string out;
  put(out, 'F', r.fired ? r.failedCall : std::string());
  put(out, 'f', r.fired ? "1" : "0");
  put(out, 'N', std::to_string(r.counted));
  put(out, 'E', r.stopped);
  for (const std::vector<std::string>& gesture : r.choices) {
    put(out, 'G', "");
    for (const std::string& c : gesture) put(out, 'C', c);
  }
  for (const std::string& p : r.problems) put(out, 'P', p);
  for (const std::string& x : r.extraCalls) put(out, 'X', x);
  for (const std::string& s : r.pictures) put(out, 'S', s);
  put(out, 'Z', "");  // the end: a record cut short has none
  return out;
}

bool parse(const std::string& in, RunRecord& r) {
  size_t at = 0;
  while (at < in.size()) {
    const char tag = in[at];
    const size_t newline = in.find('\n', at);
    if (newline == std::string::npos || newline < at + 2) return false;
    const size_t length = std::strtoull(in.c_str() + at + 2, nullptr, 10);
    if (newline + 1 + length + 1 > in.size()) return false;
    std::string text = in.substr(newline + 1, length);
    at = newline + 1 + length + 1;
    switch (tag) {
      case 'F': r.failedCall = std::move(text); break;
      case 'f': r.fired = text == "1"; break;
      case 'N': r.counted = std::atoll(text.c_str()); break;
      case 'E': r.stopped = std::move(text); break;
      case 'G': r.choices.emplace_back(); break;
      case 'C':
        if (r.choices.empty()) return false;
        r.choices.back().push_back(std::move(text));
        break;
      case 'P': r.problems.push_back(std::move(text)); break;
      case 'X': r.extraCalls.push_back(std::move(text)); break;
      case 'S': r.pictures.push_back(std::move(text)); break;
      case 'Z': return true;
      default: return false;
    }
  }
  return false;
}

// ---- one run, in the child process

bool startsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> tokens(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == ';' || c == '\t' || c == '\n' || c == '"') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// The text of a failed command, from the simulator's description of the call.
std::string failedCommandText(const RunRecord& r) {
  const std::string prefix = "exec \"";
  if (!r.fired || !startsWith(r.failedCall, prefix) || r.failedCall.size() < prefix.size() + 1)
    return "";
  return r.failedCall.substr(prefix.size(), r.failedCall.size() - prefix.size() - 1);
}

// What a menu command that ran is, or "" for a call that is none.
std::string choiceOf(const sim::TraceEntry& e, const std::set<std::string>& optionCommands) {
  if (e.op != "exec") return "";
  if (e.undo) return "ran \"" + e.text + "\" with undo";
  if (optionCommands.count(e.text)) return "ran the option-box command \"" + e.text + "\"";
  if (startsWith(e.text, "evalDeferred(\"popUpEditMarkingMenu ") ||
      startsWith(e.text, "OVK_LinkMenu "))
    return "ran the edit wheel's \"" + e.text + "\"";
  if (startsWith(e.text, "addToRecentCommandQueue")) return "queued \"" + e.text + "\"";
  return "";
}

// The windows and controls of the ring: those the plug-in moves or shows.
struct RingNames {
  std::set<std::string> windows;
  std::set<std::string> controls;
  size_t scanned = 0;

  void scan(const sim::Trace& trace) {
    const std::vector<sim::TraceEntry>& entries = trace.entries();
    for (; scanned < entries.size(); ++scanned) {
      const sim::TraceEntry& e = entries[scanned];
      if (e.op != "exec") continue;
      std::stringstream statements(e.text);
      for (std::string statement; std::getline(statements, statement, ';');) {
        const std::vector<std::string> w = tokens(statement);
        if (w.size() < 3) continue;
        if (w[0] == "window" && w[1] == "-e") windows.insert(w.back());
        if ((w[0] == "control" || w[0] == "iconTextButton") && w[1] == "-e" &&
            (w[2] == "-vis" || w[2] == "-visible"))
          controls.insert(w.back());
      }
    }
  }
};

// The window that holds a control, through its layouts; null when none does.
const mel::Window* windowOf(const mel::UiModel& ui, const mel::Control& control) {
  std::string parent = control.parent;
  for (int depth = 0; depth < 64 && !parent.empty(); ++depth) {
    if (const mel::Window* w = ui.findWindow(parent)) return w;
    const mel::Control* holder = ui.findControl(parent);
    if (!holder) return nullptr;
    parent = holder->parent;
  }
  return nullptr;
}

// The flags of a context of this plug-in, read through the class's layout. The
// context lives in the module, whose type information is its own, so this is no
// checked downcast: the sweep takes the module to be a build of this plug-in.
struct ContextFlags {
  int buttonDown;
  double optionArmed;
  double editWheelMode;
};

__attribute__((no_sanitize("vptr"))) ContextFlags flagsOf(const MPxContext& context) {
  const HaloDeckContext& ctx = reinterpret_cast<const HaloDeckContext&>(context);
  return ContextFlags{ctx.buttonDown, ctx.optionArmed, ctx.editWheelMode};
}

class Run {
 public:
  Run(const std::string& plugin, long long failAt) : failAt_(failAt) {
    sim_.setDefaultPluginPath(plugin);
    sim_.mel().onOutput = [](std::string_view) {};
    // Pictures are not drawn: a faulty run must not overwrite the scenario's files.
    sim_.mel().defineCommand("simSnapshot", [](mel::Invocation&) { return mel::Value(); });
    sim_.hooks().onEvent = [this](const std::string& event, const std::string& tool, bool after) {
      if (!after) {
        begin(event == "press", tool);
      } else if (event == "release") {
        checkRelease(tool);
      }
    };
    sim_.hooks().onEdit = [this](const std::string& context, const ParsedArgs& args, bool after) {
      if (!args.find("sl")) return;
      if (!after) {
        begin(true, context);
      } else {
        checkRelease(context);
      }
    };
  }

  RunRecord go(const std::string& source, const std::string& folder) {
    std::vector<std::string> folders{folder};
    defineSourceCommand(sim_, folders);
    const mel::Outcome outcome = sim_.run(source);
    if (!outcome.ok) record_.stopped = outcome.message;
    sim::Faults& faults = sim_.faults();
    record_.counted = faults.seen();
    record_.fired = faults.fired();
    record_.failedCall = faults.failedCall();
    faults.disarm();
    sim_.hooks() = sim::GestureHooks();
    collectChoices();
    extraGesture();
    return record_;
  }

 private:
  // The first simEvent or -sl edit arms the plan; a press or -sl edit starts a gesture.
  void begin(bool newGesture, const std::string& tool) {
    if (!armed_) {
      armed_ = true;
      sim_.faults().arm(failAt_);
    }
    if (newGesture) {
      gestureStarts_.push_back(sim_.trace().entries().size());
      lastTool_ = tool;
    }
  }

  void problem(const std::string& what) {
    record_.problems.push_back("after the release of gesture " +
                               std::to_string(gestureStarts_.size() - 1) + ": " + what);
  }

  // A name in the failed call's own text: its hide or move was the call that failed.
  bool exempt(const std::string& name) {
    const sim::Faults& faults = sim_.faults();
    if (!faults.fired()) return false;
    for (const std::string& w : tokens(faults.failedCall()))
      if (w == name) return true;
    return false;
  }

  void checkRelease(const std::string& tool) {
    if (MPxContext* base = sim_.context(tool)) {
      const ContextFlags flags = flagsOf(*base);
      if (flags.buttonDown != 0) problem("buttonDown is " + std::to_string(flags.buttonDown));
      if (flags.optionArmed != 0.0) problem("optionArmed is not 0");
      if (flags.editWheelMode != 0.0) problem("editWheelMode is not 0");
    }
    ring_.scan(sim_.trace());
    const mel::UiModel& ui = sim_.ui();
    const viewer::SvgOptions screen;
    for (const std::string& name : ring_.windows) {
      const mel::Window* w = ui.findWindow(name);
      if (w && viewer::isOnScreen(*w, screen) && !exempt(name))
        problem("window " + name + " is on screen at " + std::to_string(w->top) + " " +
                std::to_string(w->left));
    }
    for (const std::string& name : ring_.controls) {
      const mel::Control* c = ui.findControl(name);
      if (!c || !c->visible) continue;
      const mel::Window* w = windowOf(ui, *c);
      if (w && viewer::isOnScreen(*w, screen) && !exempt(name) && !exempt(w->name))
        problem("control " + name + " is visible in " + w->name + ", which is on screen");
    }
  }

  void collectChoices() {
    std::set<std::string> optionCommands;
    for (const auto& [name, control] : sim_.ui().controls)
      if (!control.docTag.empty() && control.docTag != "None")
        optionCommands.insert(control.docTag);
    const std::vector<sim::TraceEntry>& entries = sim_.trace().entries();
    for (size_t g = 0; g < gestureStarts_.size(); ++g) {
      const size_t end = g + 1 < gestureStarts_.size() ? gestureStarts_[g + 1] : entries.size();
      std::vector<std::string> ran;
      for (size_t i = gestureStarts_[g]; i < end; ++i) {
        std::string choice = choiceOf(entries[i], optionCommands);
        if (!choice.empty()) ran.push_back(std::move(choice));
      }
      record_.choices.push_back(std::move(ran));
    }
  }

  // Press, first hold, flick up, release, with no fault, on the tool of the last
  // gesture; the calls it makes and the screen after each event.
  void extraGesture() {
    if (lastTool_.empty() || !sim_.context(lastTool_)) return;
    try {
      sim_.setTool(lastTool_);
    } catch (const mel::MelError&) {
      return;
    }
    sim::Desktop& desktop = sim_.desktop();
    const double start = std::max(0.0, desktop.peekTime()) + 100.0;
    desktop.setButton(sim::Button::Middle, false);
    const size_t from = sim_.trace().entries().size();
    struct Step {
      const char* event;
      int x;
      int y;
      bool left;
      double at;
    };
    const Step steps[] = {{"press", 500, 400, true, 0.0},
                          {"hold", 500, 400, true, 0.1},
                          {"drag", 500, 330, true, 0.2},
                          {"drag", 500, 330, true, 0.3},
                          {"release", 500, 330, false, 0.4}};
    for (const Step& step : steps) {
      desktop.setTime(start + step.at);
      desktop.setCursor(step.x, step.y);
      desktop.setButton(sim::Button::Left, step.left);
      MPxContext* tool = sim_.currentContext();
      if (tool) {
        MEvent event;
        const std::string kind = step.event;
        if (kind == "press") tool->doPress(event);
        if (kind == "hold") tool->doHold(event);
        if (kind == "drag") tool->doDrag(event);
        if (kind == "release") tool->doRelease(event);
      }
      // The ring's windows only: a failure may cancel an edit-wheel choice, and with
      // it the window that choice would have opened.
      viewer::SvgOptions ring;
      ring.ringOnly = true;
      record_.pictures.push_back(std::string(step.event) + (tool ? "" : " (no tool)") + "\n" +
                                 viewer::renderSvg(sim_.ui(), ring));
    }
    const std::vector<sim::TraceEntry>& entries = sim_.trace().entries();
    for (size_t i = from; i < entries.size(); ++i) record_.extraCalls.push_back(entries[i].json());
  }

  sim::Simulator sim_;
  long long failAt_;
  bool armed_ = false;
  std::vector<size_t> gestureStarts_{0};
  std::string lastTool_;
  RingNames ring_;
  RunRecord record_;
};

// ---- running a child and reading what it left

struct ChildOutcome {
  std::string trouble;  // a crash, hang, sanitizer report or lost record; "" for none
  RunRecord record;
};

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string firstLineWith(const std::string& text, const std::vector<std::string>& marks) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    for (const std::string& mark : marks)
      if (line.find(mark) != std::string::npos) return line;
  return "";
}

std::string firstLine(const std::string& text) {
  const size_t end = text.find('\n');
  return text.substr(0, end);
}

ChildOutcome runChild(const std::string& source, const std::string& folder,
                      const std::string& plugin, long long failAt, double timeoutSeconds) {
  ChildOutcome outcome;
  int result[2];
  int errors[2];
  if (::pipe(result) != 0) {
    outcome.trouble = std::string("cannot make a pipe: ") + std::strerror(errno);
    return outcome;
  }
  if (::pipe(errors) != 0) {
    outcome.trouble = std::string("cannot make a pipe: ") + std::strerror(errno);
    ::close(result[0]);
    ::close(result[1]);
    return outcome;
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    outcome.trouble = std::string("cannot start a run: ") + std::strerror(errno);
    for (int fd : {result[0], result[1], errors[0], errors[1]}) ::close(fd);
    return outcome;
  }
  if (pid == 0) {
    ::close(result[0]);
    ::close(errors[0]);
    ::dup2(errors[1], 2);
    ::close(errors[1]);
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, 1);
    int status = 0;
    {
      std::string bytes;
      try {
        Run run(plugin, failAt);
        bytes = serialize(run.go(source, folder));
      } catch (const std::exception& e) {
        const std::string message = std::string("the run threw: ") + e.what() + "\n";
        writeAll(2, message);
        status = 3;
      }
      if (status == 0 && !writeAll(result[1], bytes)) status = 4;
    }
    ::close(result[1]);
    // exit, not _exit: the leak check of a sanitizer build runs at exit.
    std::exit(status);
  }
  ::close(result[1]);
  ::close(errors[1]);

  std::string bytes;
  std::string errText;
  bool timedOut = false;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000));
  pollfd fds[2] = {{result[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
  int open = 2;
  char buffer[1 << 15];
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    const int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, 1000)));
    if (ready < 0 && errno != EINTR) break;
    for (pollfd& p : fds) {
      if (p.fd < 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n > 0) {
        (p.fd == result[0] ? bytes : errText).append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(p.fd);
        p.fd = -1;
        --open;
      }
    }
  }
  if (timedOut) ::kill(pid, SIGKILL);
  for (pollfd& p : fds)
    if (p.fd >= 0) ::close(p.fd);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  const std::vector<std::string> sanitizer = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                              "runtime error:", "UndefinedBehaviorSanitizer"};
  const std::string report = firstLineWith(errText, sanitizer);
  if (timedOut) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", timeoutSeconds);
    outcome.trouble = std::string("hang: the run did not end within ") + seconds + " s";
  } else if (WIFSIGNALED(status)) {
    outcome.trouble = "crash: signal " + std::to_string(WTERMSIG(status)) + " (" +
                      strsignal(WTERMSIG(status)) + ")" + (report.empty() ? "" : ": " + report);
  } else if (!report.empty()) {
    outcome.trouble = "sanitizer report: " + report;
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    outcome.trouble = "the run ended with status " + std::to_string(WEXITSTATUS(status)) +
                      (errText.empty() ? "" : ": " + firstLine(errText));
  } else if (!parse(bytes, outcome.record)) {
    outcome.trouble = "the run left no whole record of itself";
  }
  return outcome;
}

// ---- comparing a faulty run with the fault-free one

std::vector<std::string> brokenInvariants(const ChildOutcome& run, const RunRecord& reference,
                                          long long call) {
  std::vector<std::string> broken;
  if (!run.trouble.empty()) {
    broken.push_back(run.trouble);
    return broken;
  }
  const RunRecord& r = run.record;
  if (call > 0 && !r.fired)
    broken.push_back("the run made " + std::to_string(r.counted) + " calls and call " +
                     std::to_string(call) + " never came");
  for (size_t g = 0; g < r.choices.size(); ++g) {
    for (const std::string& choice : r.choices[g]) {
      const bool known = g < reference.choices.size() &&
                         std::find(reference.choices[g].begin(), reference.choices[g].end(),
                                   choice) != reference.choices[g].end();
      if (!known)
        broken.push_back(choice + " at gesture " + std::to_string(g) +
                         ", which the fault-free run does not");
    }
  }
  for (const std::string& p : r.problems) broken.push_back(p);

  // The extra gesture: a failed hide issued again at its press may come first.
  std::vector<std::string> calls = r.extraCalls;
  const std::string failed = failedCommandText(r);
  if (calls != reference.extraCalls && !failed.empty()) {
    const std::string line = sim::TraceEntry{"exec", failed, 0, 0}.json();
    auto leading = [&line](const std::vector<std::string>& v) {
      size_t n = 0;
      while (n < v.size() && v[n] == line) ++n;
      return n;
    };
    const size_t extra = leading(calls);
    const size_t usual = leading(reference.extraCalls);
    if (extra > usual) calls.erase(calls.begin(), calls.begin() + static_cast<long>(extra - usual));
  }
  if (calls != reference.extraCalls) {
    size_t i = 0;
    const std::vector<std::string>& usual = reference.extraCalls;
    while (i < calls.size() && i < usual.size() && calls[i] == usual[i]) ++i;
    const std::string got = i < calls.size() ? calls[i] : "nothing";
    const std::string wanted = i < usual.size() ? usual[i] : "nothing";
    broken.push_back("the extra gesture's call " + std::to_string(i + 1) + " is " + got +
                     " where the fault-free run's is " + wanted);
  }
  for (size_t i = 0; i < r.pictures.size() || i < reference.pictures.size(); ++i) {
    const std::string got = i < r.pictures.size() ? r.pictures[i] : "";
    const std::string wanted = i < reference.pictures.size() ? reference.pictures[i] : "";
    if (got != wanted) {
      broken.push_back("the screen after the extra gesture's " +
                       firstLine(wanted.empty() ? got : wanted) +
                       " differs from the fault-free run's");
      break;
    }
  }
  return broken;
}

}  // namespace

int runFaultSweep(const FaultSweepOptions& options, std::ostream& out, std::ostream& err) {
  std::ifstream file(options.scenario, std::ios::binary);
  std::error_code ec;
  if (!file || fs::is_directory(options.scenario, ec)) {
    err << "halodeck-sim: cannot read scenario \"" << options.scenario << "\"\n";
    return 2;
  }
  std::stringstream text;
  text << file.rdbuf();
  const std::string source = text.str();
  const fs::path parent = fs::path(options.scenario).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();

  out.flush();
  err.flush();
  long long runs = 0;
  long long brokenRuns = 0;
  auto report = [&](long long call, const std::string& failedCall,
                    const std::vector<std::string>& broken) {
    ++runs;
    if (broken.empty()) return;
    ++brokenRuns;
    const std::string which =
        call == 0 ? std::string("fault-free run")
                  : "call " + std::to_string(call) + " (" +
                        (failedCall.empty() ? std::string("no call") : failedCall) + ")";
    for (const std::string& what : broken) out << which << ": " << what << "\n";
    out.flush();
  };

  const ChildOutcome reference =
      runChild(source, folder, options.plugin, 0, options.timeoutSeconds);
  report(0, "",
         reference.trouble.empty() ? reference.record.problems
                                   : std::vector<std::string>{reference.trouble});
  if (!reference.trouble.empty()) {
    out << runs << " runs, " << brokenRuns << " broke an invariant\n";
    return 1;
  }
  if (!reference.record.stopped.empty())
    out << "note: the scenario stops with an error: " << reference.record.stopped << "\n";
  if (reference.record.counted == 0) {
    err << "halodeck-sim: the scenario \"" << options.scenario
        << "\" makes no call of the plug-in from a simEvent or -sl edit: nothing to sweep\n";
    return 2;
  }

  for (long long call = 1; call <= reference.record.counted; ++call) {
    const ChildOutcome run = runChild(source, folder, options.plugin, call, options.timeoutSeconds);
    report(call, run.record.failedCall, brokenInvariants(run, reference.record, call));
  }
  out << runs << " runs, " << brokenRuns << " broke an invariant\n";
  return brokenRuns == 0 ? 0 : 1;
}

}  // namespace halodeck::tools
