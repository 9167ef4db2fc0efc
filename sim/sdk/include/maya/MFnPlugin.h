// The function set through which a plug-in registers what it adds to the host.
#pragma once

#include <maya/MApiExport.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class HALODECK_SDK_API MFnPlugin {
 public:
  MFnPlugin(MObject& object, const char* vendor = "Unknown", const char* version = "Unknown",
            const char* requiredApiVersion = "Any", MStatus* status = nullptr);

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
