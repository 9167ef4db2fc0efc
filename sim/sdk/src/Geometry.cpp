/*
 * Implements vector arithmetic and the conversion between a pair of directions, a quaternion and
 * an axis with an angle.
 */
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include <algorithm>
#include <cmath>

MVector MVector::operator-(const MVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
MVector MVector::operator+(const MVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
MVector MVector::operator*(double s) const { return {x * s, y * s, z * s}; }
MVector MVector::operator^(const MVector& o) const {
  return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
}
double MVector::operator*(const MVector& o) const { return x * o.x + y * o.y + z * o.z; }
double MVector::length() const { return std::sqrt(x * x + y * y + z * z); }
MVector MVector::normal() const {
  const double len = length();
  // A zero vector yields zero rather than a division by zero.
  return len > 0.0 ? MVector(x / len, y / len, z / len) : MVector(0.0, 0.0, 0.0);
}

MQuaternion::MQuaternion(const MVector& a, const MVector& b) : x(0.0), y(0.0), z(0.0), w(1.0) {
  const double la = a.length();
  const double lb = b.length();
  if (la == 0.0 || lb == 0.0) return;  // identity: no direction to turn
  const MVector ua = a * (1.0 / la);
  const MVector ub = b * (1.0 / lb);
  const double cosine = std::clamp(ua * ub, -1.0, 1.0);
  const MVector cross = ua ^ ub;
  const double sine = cross.length();
  // atan2 stays accurate near 0 and pi, where acos of the cosine alone loses precision.
  const double angle = std::atan2(sine, cosine);
  MVector axis;
  if (sine < 1e-12) {
    if (cosine > 0.0) return;  // same direction: identity
    // Opposite directions: every perpendicular axis gives a shortest rotation; for
    // vectors in the z = 0 plane turn within that plane, about (0, 0, 1).
    axis = std::fabs(ua.z) < 0.5 ? MVector(0.0, 0.0, 1.0) : (ua ^ MVector(1.0, 0.0, 0.0)).normal();
  } else {
    // The cross product's length is the sine, so this gives a unit axis.
    axis = cross * (1.0 / sine);
  }
  // A quaternion stores the half angle: turning (1, 0, 0) onto (0, 1, 0) has angle pi/2 about (0,
  // 0, 1), so z and w both become about 0.707.
  const double half = 0.5 * angle;
  const double s = std::sin(half);
  x = axis.x * s;
  y = axis.y * s;
  z = axis.z * s;
  w = std::cos(half);
}

bool MQuaternion::getAxisAngle(MVector& axis, double& theta) const {
  // Rounding can push w just past 1, where acos would return NaN.
  const double clampedW = std::clamp(w, -1.0, 1.0);
  theta = 2.0 * std::acos(clampedW);
  const double s = std::sqrt(std::max(0.0, 1.0 - clampedW * clampedW));
  // Here the axis would be a division by almost zero. A w of -1 is also the identity, so theta is
  // reset from 2 pi to 0.
  if (s < 1e-12) {
    axis = MVector(0.0, 0.0, 1.0);
    theta = 0.0;
    return true;
  }
  axis = MVector(x / s, y / s, z / s);
  return true;
}
