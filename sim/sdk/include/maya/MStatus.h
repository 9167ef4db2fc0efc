// Result of a host operation: success or one of the failure codes. The codes are
// the class's own enum; MS is another name of the class, so a code reads MS::kSuccess,
// as in the host.
#pragma once

#include <maya/MApiExport.h>

class HALODECK_SDK_API MStatus {
 public:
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

  MStatus() : code_(kSuccess) {}
  MStatus(MStatusCode code) : code_(code) {}  // NOLINT: implicit like the host's

  bool operator==(const MStatus& other) const { return code_ == other.code_; }
  bool operator==(MStatusCode code) const { return code_ == code; }
  bool operator!=(const MStatus& other) const { return code_ != other.code_; }
  bool operator!=(MStatusCode code) const { return code_ != code; }
  // True on success; implicit, as the host's is.
  operator bool() const { return code_ == kSuccess; }  // NOLINT

  MStatusCode statusCode() const { return code_; }
  bool error() const { return code_ != kSuccess; }

  // Reports the message, with this status, in the host's script-editor output.
  void perror(const char* message) const;

 private:
  MStatusCode code_;
};

typedef MStatus MS;
