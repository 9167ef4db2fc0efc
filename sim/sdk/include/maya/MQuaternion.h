// A rotation as a unit quaternion.
#pragma once

#include <maya/MApiExport.h>
#include <maya/MVector.h>

class HALODECK_SDK_API MQuaternion {
 public:
  MQuaternion() : x(0.0), y(0.0), z(0.0), w(1.0) {}
  // The shortest rotation that takes the direction of a onto the direction of b.
  // Parallel and opposite vectors in the z = 0 plane turn about (0, 0, 1); a zero
  // vector gives the identity rotation.
  MQuaternion(const MVector& a, const MVector& b);

  // Unit axis and angle in radians, 0 to pi; for the identity the axis is (0, 0, 1).
  bool getAxisAngle(MVector& axis, double& theta) const;

  double x;
  double y;
  double z;
  double w;
};
