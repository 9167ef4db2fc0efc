// A named host cursor shape.
#pragma once

#include <maya/MApiExport.h>

// Carries a shape as a bare pointer to its name, which must outlive the cursor and its copies;
// with the constructor private, other code starts from the built-in shapes.
class HALODECK_SDK_API MCursor {
 public:
  // The host's built-in shapes.
  static const MCursor defaultCursor;
  static const MCursor crossHairCursor;
  static const MCursor doubleCrossHairCursor;
  static const MCursor editCursor;
  static const MCursor pencilCursor;
  static const MCursor handCursor;

  const char* name() const { return name_; }
  bool operator==(const MCursor& other) const;
  bool operator!=(const MCursor& other) const;

 private:
  explicit MCursor(const char* name) : name_(name) {}
  const char* name_;
};
