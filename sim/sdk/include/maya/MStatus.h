// Result of a host operation: success or one of the failure codes.
#pragma once

#include <maya/MApiExport.h>

namespace MS {
enum MStatusCode {
  kSuccess = 0,
  kFailure,
  kInsufficientMemory,
  kInvalidParameter,
  kLicenseFailure,
  kUnknownParameter,
  kNotImplemented,
  kNotFound,
  kEndOfFile
};
}  // namespace MS

class HALODECK_SDK_API MStatus {
 public:
  MStatus() : code_(MS::kSuccess) {}
  MStatus(MS::MStatusCode code) : code_(code) {}  // NOLINT: implicit like the host's

  bool operator==(const MStatus& other) const { return code_ == other.code_; }
  bool operator==(MS::MStatusCode code) const { return code_ == code; }
  bool operator!=(const MStatus& other) const { return code_ != other.code_; }
  bool operator!=(MS::MStatusCode code) const { return code_ != code; }
  // True on success; implicit, as the host's is.
  operator bool() const { return code_ == MS::kSuccess; }  // NOLINT

  MS::MStatusCode statusCode() const { return code_; }
  bool error() const { return code_ != MS::kSuccess; }

  // Reports the message, with this status, in the host's script-editor output.
  void perror(const char* message) const;

 private:
  MS::MStatusCode code_;
};
