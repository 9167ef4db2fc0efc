// A 3D vector of doubles.
#pragma once

#include <maya/MApiExport.h>

// Plain value type whose operators return new vectors and leave their operands unchanged. In C++ ^
// binds looser than + and ==, so a cross product inside a larger expression needs parentheses.
class HALODECK_SDK_API MVector {
 public:
  MVector() : x(0.0), y(0.0), z(0.0) {}
  MVector(double xx, double yy, double zz = 0.0) : x(xx), y(yy), z(zz) {}

  MVector operator-(const MVector& other) const;
  MVector operator+(const MVector& other) const;
  MVector operator*(double scale) const;
  // Cross product.
  MVector operator^(const MVector& other) const;
  // Dot product.
  double operator*(const MVector& other) const;
  double length() const;
  MVector normal() const;

  double x;
  double y;
  double z;
};
