// The function set through which a plug-in registers what it adds to the host.
//
// Like the host's own header, including this file also defines what every plug-in
// module must carry, so that the module's one file of entry points gets them by
// including it:
//   - MApiVersion, exported with C linkage: the decimal text of MAYA_API_VERSION, the
//     API version the module was built for. Define MNoVersionString before including
//     this file in every other file of the module that includes it; two definitions
//     in one module are a duplicate-symbol link error, as with the host's header.
//   - Under NT_PLUGIN (a Windows plug-in build): the module handle MhInstPlugin and
//     the DLL entry point DllMain, which records it. This cannot be switched off.
#pragma once

#include <maya/MApiExport.h>
#include <maya/MApiVersion.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class HALODECK_SDK_API MFnPlugin {
 public:
  MFnPlugin(MObject& object, const char* vendor = "Unknown", const char* version = "Unknown",
            const char* requiredApiVersion = "Any", MStatus* status = 0);

  MStatus registerContextCommand(const MString& commandName, void* (*creator)());
  MStatus deregisterContextCommand(const MString& commandName);

  MString vendor() const { return vendor_; }
  MString version() const { return version_; }
  MString apiVersion() const { return apiVersion_; }

 private:
  MObject object_;
  MString vendor_;
  MString version_;
  MString apiVersion_;
};

#if defined(_WIN32)
#define HALODECK_MODULE_EXPORT __declspec(dllexport)
#else
#define HALODECK_MODULE_EXPORT __attribute__((visibility("default")))
#endif

#define HALODECK_VERSION_TEXT(version) HALODECK_VERSION_DIGITS(version)
#define HALODECK_VERSION_DIGITS(version) #version

#if !defined(MNoVersionString)
extern "C" {
HALODECK_MODULE_EXPORT char MApiVersion[] = HALODECK_VERSION_TEXT(MAYA_API_VERSION);
}
#endif

#if defined(NT_PLUGIN)
#include <windows.h>

HINSTANCE MhInstPlugin;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
  MhInstPlugin = instance;
  return TRUE;
}
#endif
