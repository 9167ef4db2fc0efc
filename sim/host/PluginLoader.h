// Loads plug-in modules for real: the dynamic loader opens the file, the exported
// MApiVersion is read, and initializePlugin / uninitializePlugin are called.
#pragma once

#include <string>
#include <vector>

namespace halodeck::sim {

class Simulator;

class PluginLoader {
 public:
  explicit PluginLoader(Simulator& sim) : sim_(sim) {}
  ~PluginLoader();

  // Loads a module given by path, or by name (resolved beside the default module).
  // Returns the plug-in's name; loading a loaded one again does nothing. Throws
  // mel::MelError naming the path and the reason when it cannot be loaded.
  std::string load(const std::string& nameOrPath);
  void unload(const std::string& name);
  void unloadAll();
  bool isLoaded(const std::string& name) const;
  // The API version text the module exports.
  std::string apiVersion(const std::string& name) const;

 private:
  struct Module {
    std::string name;
    std::string path;
    std::string apiVersion;
    void* handle = nullptr;
  };
  std::string resolve(const std::string& nameOrPath) const;

  Simulator& sim_;
  std::vector<Module> modules_;
};

}  // namespace halodeck::sim
