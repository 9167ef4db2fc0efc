// The library is not a plug-in module: it carries no MApiVersion of its own.
#define MNoVersionString
#include <halodeck/HostBackend.h>
#include <maya/MFnPlugin.h>

// A null object is reported through status alone: the members are filled either way, so a caller
// that passes no status gets no sign of it.
MFnPlugin::MFnPlugin(MObject& object, const char* vendor, const char* version,
                     const char* requiredApiVersion, MStatus* status)
    : object_(object), vendor_(vendor), version_(version), apiVersion_(requiredApiVersion) {
  if (status) *status = object.isNull() ? MS::kInvalidParameter : MS::kSuccess;
}

// An empty name or a null creator is turned down before the backend sees it. With no backend this
// fails, unlike a notice, which then counts as accepted.
MStatus MFnPlugin::registerContextCommand(const MString& commandName, void* (*creator)()) {
  halodeck::HostBackend* backend = halodeck::hostBackend();
  if (!backend || !creator || commandName.length() == 0) return MS::kFailure;
  return backend->registerContextCommand(commandName.asChar(), creator);
}

MStatus MFnPlugin::deregisterContextCommand(const MString& commandName) {
  halodeck::HostBackend* backend = halodeck::hostBackend();
  if (!backend) return MS::kFailure;
  return backend->deregisterContextCommand(commandName.asChar());
}
