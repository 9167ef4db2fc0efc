// The simulated host: a MEL interpreter with its UI model, the desktop, the tools,
// loaded plug-ins and the trace of every plug-in call. Constructing a Simulator
// installs it as the host that the SDK stand-in serves; destroying it gives that
// role back to the one installed before (ScopedHostBackend). It keeps every rule of
// the host contract in halodeck/HostBackend.h.
#pragma once

#include <halodeck/HostBackend.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Desktop.h"
#include "app/Faults.h"
#include "app/Trace.h"
#include "mel/Interpreter.h"

class MPxContext;

namespace halodeck {
struct ParsedArgs;
}

namespace halodeck::sim {

class ContextCommands;
class PluginErrors;
class PluginLoader;

// Watchers of the gestures that reach the plug-in: each is called before and after
// the host hands a tool a pointer event, and before and after an -edit of a context
// made by a context command (the start loop runs a whole gesture inside one).
struct GestureHooks {
  // event: "press", "drag", "hold" or "release"; tool: the current tool's name.
  std::function<void(const std::string& event, const std::string& tool, bool after)> onEvent;
  std::function<void(const std::string& context, const ParsedArgs& args, bool after)> onEdit;
};

class Simulator : public HostBackend {
 public:
  Simulator();
  ~Simulator() override;
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Runs MEL as the scenario's own statements (the interpreter's top level).
  mel::Outcome run(std::string_view source);

  mel::Interpreter& mel() { return *mel_; }
  mel::UiModel& ui() { return ui_; }
  Desktop& desktop() { return desktop_; }
  Trace& trace() { return trace_; }
  const Trace& trace() const { return trace_; }
  const std::string& output() const { return mel_->output(); }
  // Writes what the output holds back: the count of an error of the plug-in's
  // commands that came again and again with nothing written in between.
  void flushErrors();
  // The output with what it holds back, as flushErrors would write it.
  std::string outputSoFar() const;
  // What outputSoFar adds to the output: the line of repeats held back, or "".
  std::string outputHeldBack() const;
  // Commands run through the host with undo on, in order.
  const std::vector<std::string>& undoRecord() const { return undo_; }

  // The oldest entries let go of the trace, the script-editor output (in lines and
  // in bytes), the recent-command queue and the undo record by keepLogs().
  struct LogsDropped {
    size_t trace = 0;
    size_t outputLines = 0;
    size_t outputBytes = 0;
    size_t recentCommands = 0;
    size_t undo = 0;
  };
  // For a host that runs as long as its user likes (the viewer): each log that
  // holds more than twice `kept` entries (lines of the output) keeps only its
  // newest `kept`, so memory stays flat and trimming costs a constant per entry.
  // Nothing calls it unless asked: scenarios and the sweep keep whole logs.
  void keepLogs(size_t kept);
  const LogsDropped& logsDropped() const { return dropped_; }

  // The fault plan: which plug-in call fails (simFault).
  Faults& faults() { return faults_; }
  GestureHooks& hooks() { return hooks_; }

  // Tools: the built-in tools, and contexts made by context commands or handed in
  // by a test (not owned then).
  void addContext(const std::string& name, MPxContext* context);
  void removeContext(const std::string& name);
  MPxContext* context(const std::string& name) const;
  bool isTool(const std::string& name) const;
  const std::string& currentTool() const { return currentTool_; }
  MPxContext* currentContext() const;
  // setToolTo: cleans up the tool left and sets up the one made current.
  void setTool(const std::string& name);  // throws mel::MelError for an unknown tool

  // The name under which menu scripts load the plug-in: `loadPlugin "haloDeckContext"`.
  static constexpr const char* kPluginName = "haloDeckContext";
  // Plug-ins: kPluginName resolves to this path, whatever the file is called; other
  // names without a path are looked for in its folder.
  void setDefaultPluginPath(const std::string& path) { defaultPluginPath_ = path; }
  const std::string& defaultPluginPath() const { return defaultPluginPath_; }
  PluginLoader& plugins() { return *plugins_; }
  ContextCommands& contextCommands() { return *contextCommands_; }

  // HostBackend
  bool executeCommand(const std::string& command, bool display, bool undo, bool wantResult,
                      MelReply& reply) override;
  bool notice(const HostNotice& notice) override;
  MStatus registerContextCommand(const std::string& name, ContextCommandCreator creator) override;
  MStatus deregisterContextCommand(const std::string& name) override;
  bool cursorPosition(int& x, int& y) override;
  bool buttonDown(int virtualKey, bool& down) override;
  bool buttonPressed(int virtualKey, bool& pressed) override;

 private:
  void defineHostCommands();
  void defineScenarioCommands();
  // Says in the script-editor output which call the fault plan made fail.
  void reportFault();

  mel::UiModel ui_;
  std::unique_ptr<mel::Interpreter> mel_;
  // Writes the errors of the plug-in's commands naming the icon concerned.
  std::unique_ptr<PluginErrors> pluginErrors_;
  Desktop desktop_;
  Trace trace_;
  std::vector<std::string> undo_;
  LogsDropped dropped_;
  size_t outputScanned_ = 0;  // bytes of the output whose lines are counted
  size_t outputLines_ = 0;    // newlines in those bytes
  Faults faults_;
  GestureHooks hooks_;
  std::map<std::string, MPxContext*> contexts_;
  std::string currentTool_ = "selectSuperContext";
  std::string defaultPluginPath_;
  std::unique_ptr<ContextCommands> contextCommands_;
  std::unique_ptr<PluginLoader> plugins_;
  // Last, so that the simulator is installed once everything else is made, and
  // stays installed until the destructor's body has unloaded every module.
  ScopedHostBackend installed_{this};
};

}  // namespace halodeck::sim
