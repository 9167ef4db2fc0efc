// An opaque handle to a host object.
#pragma once

#include <maya/MApiExport.h>

class HALODECK_SDK_API MObject {
 public:
  MObject() = default;
  explicit MObject(void* handle) : handle_(handle) {}
  bool isNull() const { return handle_ == nullptr; }
  void* handle() const { return handle_; }

 private:
  void* handle_ = nullptr;
};
