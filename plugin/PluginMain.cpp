// The module's entry points: register the context command on load, deregister it
// on unload. Including the SDK's MFnPlugin.h here, in this file only, gives the
// module its MApiVersion and, in a Windows build, its DllMain.
#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include "PluginVersion.h"
#include "command/HaloDeckContextCmd.h"

#if defined(_WIN32)
#define HALODECK_EXPORT extern "C" __declspec(dllexport)
#else
#define HALODECK_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
const char* const kCommandName = "haloDeckContext";
}

HALODECK_EXPORT MStatus initializePlugin(MObject object) {
  MFnPlugin plugin(object, "Nubric --- dapu", HALODECK_VERSION, "Any");
  return plugin.registerContextCommand(kCommandName, HaloDeckContextCmd::creator);
}

HALODECK_EXPORT MStatus uninitializePlugin(MObject object) {
  MFnPlugin plugin(object);
  return plugin.deregisterContextCommand(kCommandName);
}
