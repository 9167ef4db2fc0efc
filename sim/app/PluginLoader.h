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

  // Loads a module given by path, or by name: the simulator's default plug-in name
  // ("haloDeckContext") is the default module, whatever its file is called; other
  // names are looked for beside it. Returns the plug-in's name; loading a loaded one
  // again does nothing but set `alreadyLoaded`. Throws mel::MelError naming the path
  // and the reason when it cannot be loaded.
  std::string load(const std::string& nameOrPath, bool* alreadyLoaded = nullptr);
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
  struct Found {
    std::string path;
    std::string name;  // the plug-in's name: its file's name without the suffix
  };
  Found resolve(const std::string& nameOrPath) const;

  Simulator& sim_;
  std::vector<Module> modules_;
};

}  // namespace halodeck::sim
