/*
 * Turns a plug-in name or path into a running module and takes it out again. load() resolves the
 * name to a file, opens it, checks its exports and calls initializePlugin; a module joins modules_
 * after all of that has worked, and the queries and both ways of unloading go by that list. The
 * module's handle also marks, in the simulator's ContextCommands, what the module registers while
 * it is being initialized. Those registrations must go before dlclose, since they point into code
 * that closing may unmap.
 */
#include "app/PluginLoader.h"

#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>

#include "app/ContextCommands.h"
#include "app/Simulator.h"
#include "mel/CommandErrors.h"

namespace halodeck::sim {

namespace {

using EntryPoint = MStatus (*)(MObject);

// The file's name without folder and last suffix: "/p/tool.v2.so" gives "tool.v2", and ".so" stays
// whole because its dot comes first. With no slash, npos + 1 wraps to 0 and the whole text is
// taken.
std::string baseName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// dlerror clears its message when read and returns null when there is none, so it is called once
// and the result tested.
std::string loaderError() {
  const char* e = dlerror();
  return e ? e : "unknown error";
}

}  // namespace

// When the simulator's destructor has already unloaded everything, the list is empty and this does
// nothing, so the ContextCommands reset by then is not touched.
PluginLoader::~PluginLoader() { unloadAll(); }

// A slash makes the argument a path, used as it stands. With the default module at "/p/build.so",
// "haloDeckContext" gives that file, "other" gives "/p/other.so" and "other.bundle" gives
// "/p/other.bundle".
PluginLoader::Found PluginLoader::resolve(const std::string& nameOrPath) const {
  if (nameOrPath.find('/') != std::string::npos) return {nameOrPath, baseName(nameOrPath)};
  const std::string& fallback = sim_.defaultPluginPath();
  if (fallback.empty())
    mel::fail("loadPlugin: no plug-in path is set to find \"" + nameOrPath + "\" in");
  const std::string name = baseName(nameOrPath);
  if (name == Simulator::kPluginName) return {fallback, name};
  const std::string folder = fallback.substr(0, fallback.find_last_of('/') + 1);
  const size_t dot = fallback.find_last_of('.');
  const std::string suffix = dot == std::string::npos ? "" : fallback.substr(dot);
  return {folder + nameOrPath + (nameOrPath.find('.') == std::string::npos ? suffix : ""), name};
}

std::string PluginLoader::load(const std::string& nameOrPath, bool* alreadyLoaded) {
  if (alreadyLoaded) *alreadyLoaded = false;
  if (nameOrPath.empty()) mel::fail("loadPlugin: no plug-in named");
  const Found found = resolve(nameOrPath);
  const std::string& path = found.path;
  const std::string& name = found.name;
  // Modules are told apart by name, not by path: a file of the same base name in another folder
  // counts as loaded already.
  if (isLoaded(name)) {
    if (alreadyLoaded) *alreadyLoaded = true;
    return name;
  }
  struct stat info;
  if (stat(path.c_str(), &info) != 0)
    mel::fail("loadPlugin: cannot load \"" + path + "\": there is no such file");
  if (S_ISDIR(info.st_mode))
    mel::fail("loadPlugin: cannot load \"" + path + "\": it is a folder, not a plug-in file");
  if (!S_ISREG(info.st_mode))
    mel::fail("loadPlugin: cannot load \"" + path + "\": it is not a plug-in file");

  // RTLD_NOW makes an unresolved function fail here instead of at its first call. RTLD_LOCAL keeps
  // the entry points, which have the same names in every module, out of the symbol lookup of
  // modules opened later.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) mel::fail("loadPlugin: cannot load \"" + path + "\": " + loaderError());
  const auto* version = static_cast<const char*>(dlsym(handle, "MApiVersion"));
  auto initialize = reinterpret_cast<EntryPoint>(dlsym(handle, "initializePlugin"));
  auto uninitialize = reinterpret_cast<EntryPoint>(dlsym(handle, "uninitializePlugin"));
  if (!version || !initialize || !uninitialize) {
    dlclose(handle);
    mel::fail("loadPlugin: \"" + path +
              "\" is not a plug-in: it must export MApiVersion, initializePlugin and "
              "uninitializePlugin");
  }
  // The version is copied, at most 64 characters of it, so it stays readable after the module is
  // closed.
  Module module{name, path, std::string(version, strnlen(version, 64)), handle};

  sim_.contextCommands().setOwner(handle);
  const MStatus status = initialize(MObject(handle));
  sim_.contextCommands().setOwner(nullptr);
  if (!status) {
    // initializePlugin may have registered commands before it failed.
    sim_.contextCommands().removeOwnedBy(handle);
    dlclose(handle);
    mel::fail("loadPlugin: initializePlugin of \"" + path + "\" failed");
  }
  modules_.push_back(module);
  return name;
}

// When uninitializePlugin fails, this throws before anything is removed, so the entry remains and
// unloading can be tried again.
void PluginLoader::unload(const std::string& name) {
  const std::string key = baseName(name);
  for (auto it = modules_.begin(); it != modules_.end(); ++it) {
    if (it->name != key) continue;
    // Not tested for null: load() refuses a module without this export.
    auto uninitialize = reinterpret_cast<EntryPoint>(dlsym(it->handle, "uninitializePlugin"));
    const MStatus status = uninitialize(MObject(it->handle));
    if (!status)
      mel::fail("unloadPlugin: uninitializePlugin of \"" + it->path +
                "\" failed; the plug-in stays loaded");
    // Whatever the module left registered goes with it: its code is about to leave.
    sim_.contextCommands().removeOwnedBy(it->handle);
    dlclose(it->handle);
    modules_.erase(it);
    return;
  }
  mel::fail("unloadPlugin: no plug-in named \"" + name + "\" is loaded");
}

// Goes from the newest module to the oldest and ignores the status, so a failing module cannot
// stop the loop.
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
