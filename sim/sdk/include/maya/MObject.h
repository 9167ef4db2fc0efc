// An opaque handle to a host object.
#pragma once

#include <maya/MApiExport.h>

class HALODECK_SDK_API MObject {
 public:
  MObject() : handle_(0) {}
  explicit MObject(void* handle) : handle_(handle) {}
  bool isNull() const { return handle_ == 0; }
  void* handle() const { return handle_; }

 private:
  void* handle_;
};
