// The module's entry points: register the context command on load, deregister it
// on unload.
#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include "command/HaloDeckContextCmd.h"

#if defined(_WIN32)
#include <windows.h>
#define HALODECK_EXPORT extern "C" __declspec(dllexport)
#else
#define HALODECK_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
const char* const kCommandName = "haloDeckContext";
}

// The host API version this module is built for.
HALODECK_EXPORT const char MApiVersion[] = "400";

HALODECK_EXPORT MStatus initializePlugin(MObject object) {
  MFnPlugin plugin(object, "Nubric --- dapu", "3.0", "Any");
  return plugin.registerContextCommand(kCommandName, HaloDeckContextCmd::creator);
}

HALODECK_EXPORT MStatus uninitializePlugin(MObject object) {
  MFnPlugin plugin(object, "Unknown", "Unknown", "Any");
  return plugin.deregisterContextCommand(kCommandName);
}

#if defined(_WIN32)
namespace {
HINSTANCE moduleHandle = nullptr;
}

// Records the module handle; nothing of the plug-in runs at load time.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
  moduleHandle = instance;
  return TRUE;
}
#endif
