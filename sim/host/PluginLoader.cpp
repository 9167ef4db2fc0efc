/*
 * Turns a plug-in name or path into an initialised module and later takes it out again. A load
 * resolves the path, opens the library, checks its three exports, runs initializePlugin and only
 * then records the module in modules_. Unloading goes the other way: uninitializePlugin, removal
 * of the context commands owned by the handle, dlclose. The handle ties these steps together, as
 * the owner key given to the simulator's context commands and as the MObject passed to the
 * plug-in.
 */
#include "host/PluginLoader.h"

#include <dlfcn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <cstring>

#include "host/ContextCommands.h"
#include "host/Simulator.h"

namespace halodeck::sim {

using mel::MelError;

namespace {

using EntryPoint = MStatus (*)(MObject);

// Drops the folder and the last extension: /opt/a/tool.so gives tool, and tool.1.so gives tool.1.
// Without a slash, npos + 1 wraps to 0 and the text is kept from its start. A name whose only dot
// comes first, such as .so, stays whole.
std::string baseName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string loaderError() {
  const char* e = dlerror();
  return e ? e : "unknown error";
}

}  // namespace

PluginLoader::~PluginLoader() { unloadAll(); }

std::string PluginLoader::resolve(const std::string& nameOrPath) const {
  if (nameOrPath.find('/') != std::string::npos) return nameOrPath;
  const std::string& fallback = sim_.defaultPluginPath();
  if (fallback.empty())
    throw MelError{"loadPlugin: no plug-in path is set to find \"" + nameOrPath + "\" in"};
  if (baseName(fallback) == baseName(nameOrPath)) return fallback;
  // The folder keeps its trailing slash and the suffix its dot: with /p/main.so as the default,
  // tool gives /p/tool.so, while tool.so gets no second suffix.
  const std::string folder = fallback.substr(0, fallback.find_last_of('/') + 1);
  const std::string suffix = fallback.substr(fallback.find_last_of('.'));
  return folder + nameOrPath + (nameOrPath.find('.') == std::string::npos ? suffix : "");
}

std::string PluginLoader::load(const std::string& nameOrPath) {
  if (nameOrPath.empty()) throw MelError{"loadPlugin: no plug-in named"};
  const std::string path = resolve(nameOrPath);
  const std::string name = baseName(path);
  // Compared by base name only, so a tool.so in another folder counts as the same plug-in.
  if (isLoaded(name)) return name;

  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw MelError{"loadPlugin: cannot load \"" + path + "\": " + loaderError()};
  const auto* version = static_cast<const char*>(dlsym(handle, "MApiVersion"));
  auto initialize = reinterpret_cast<EntryPoint>(dlsym(handle, "initializePlugin"));
  auto uninitialize = reinterpret_cast<EntryPoint>(dlsym(handle, "uninitializePlugin"));
  if (!version || !initialize || !uninitialize) {
    dlclose(handle);
    throw MelError{"loadPlugin: \"" + path +
                   "\" is not a plug-in: it must export MApiVersion, initializePlugin and "
                   "uninitializePlugin"};
  }
  Module module{name, path, std::string(version, strnlen(version, 64)), handle};

  // Set before initializePlugin runs, so that what it registers is held under this handle and
  // removeOwnedBy can find it.
  sim_.contextCommands().setOwner(handle);
  const MStatus status = initialize(MObject(handle));
  sim_.contextCommands().setOwner(nullptr);
  if (!status) {
    sim_.contextCommands().removeOwnedBy(handle);
    dlclose(handle);
    throw MelError{"loadPlugin: initializePlugin of \"" + path + "\" failed"};
  }
  modules_.push_back(module);
  return name;
}

void PluginLoader::unload(const std::string& name) {
  const std::string key = baseName(name);
  for (auto it = modules_.begin(); it != modules_.end(); ++it) {
    if (it->name != key) continue;
    auto uninitialize = reinterpret_cast<EntryPoint>(dlsym(it->handle, "uninitializePlugin"));
    const MStatus status = uninitialize(MObject(it->handle));
    if (!status)
      throw MelError{"unloadPlugin: uninitializePlugin of \"" + it->path +
                     "\" failed; the plug-in stays loaded"};
    // Whatever the module left registered goes with it: its code is about to leave.
    sim_.contextCommands().removeOwnedBy(it->handle);
    dlclose(it->handle);
    modules_.erase(it);
    return;
  }
  throw MelError{"unloadPlugin: no plug-in named \"" + name + "\" is loaded"};
}

// The last loaded goes first. Unlike in unload, a failed status from uninitializePlugin does not
// keep the module.
void PluginLoader::unloadAll() {
  while (!modules_.empty()) {
    Module& m = modules_.back();
    auto uninitialize = reinterpret_cast<EntryPoint>(dlsym(m.handle, "uninitializePlugin"));
    uninitialize(MObject(m.handle));
    sim_.contextCommands().removeOwnedBy(m.handle);
    dlclose(m.handle);
    modules_.pop_back();
  }
}

bool PluginLoader::isLoaded(const std::string& name) const {
  for (const Module& m : modules_)
    if (m.name == name) return true;
  return false;
}

std::string PluginLoader::apiVersion(const std::string& name) const {
  for (const Module& m : modules_)
    if (m.name == name) return m.apiVersion;
  return {};
}

}  // namespace halodeck::sim
