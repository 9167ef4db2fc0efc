// Context commands that plug-ins register: each becomes a MEL command that makes a
// context (create mode), or calls doEditFlags / doQueryFlags on the command object
// that made the named context (-e / -q).
#pragma once

#include <halodeck/HostBackend.h>

#include <map>
#include <string>
#include <vector>

#include "mel/Interpreter.h"

class MPxContext;
class MPxContextCommand;

namespace halodeck::sim {

class Simulator;

class ContextCommands {
 public:
  explicit ContextCommands(Simulator& sim) : sim_(sim) {}
  ~ContextCommands();

  MStatus add(const std::string& name, ContextCommandCreator creator);
  MStatus remove(const std::string& name);
  bool has(const std::string& name) const { return commands_.count(name) != 0; }

  // Registrations made while `owner` is set belong to that module; removing the
  // module's commands deletes the contexts and command objects they made.
  void setOwner(const void* owner) { owner_ = owner; }
  void removeOwnedBy(const void* owner);

 private:
  struct Made {
    std::string contextName;
    MPxContextCommand* command = nullptr;
    MPxContext* context = nullptr;
  };
  struct Registered {
    ContextCommandCreator creator = nullptr;
    const void* owner = nullptr;
    std::vector<Made> made;
    int counter = 0;
  };

  mel::Value invoke(const std::string& name, mel::Invocation& inv);
  void destroy(Registered& reg);

  Simulator& sim_;
  std::map<std::string, Registered> commands_;
  const void* owner_ = nullptr;
};

}  // namespace halodeck::sim
