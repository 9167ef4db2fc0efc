// Vectors and the shortest-rotation quaternion for vectors in the z = 0 plane.
#include <gtest/gtest.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include <cmath>

namespace {
const double kPi = 3.14159265358979323846;
}

TEST(MVectorTest, DifferenceAndLength) {
  const MVector d = MVector(529, 330, 0) - MVector(500, 400, 0);
  EXPECT_DOUBLE_EQ(d.x, 29.0);
  EXPECT_DOUBLE_EQ(d.y, -70.0);
  // The square root of 29² + 70² = 5741. The expected value is rounded to six decimals, hence the
  // tolerance.
  EXPECT_NEAR(d.length(), 75.769386, 1e-6);
}

TEST(MQuaternionTest, AxisIsPlusOrMinusZAndAngleIsBetweenTheVectors) {
  const MVector up(0, 1, 0);
  struct Case {
    MVector target;
    double axisZ;
    double angle;
  };
  // The angle is unsigned, from 0 to pi, and the axis carries the direction: up × target has z =
  // -target.x, so x = 60 gives -1 and x = -60 gives +1. For (0, -60) that product is zero and
  // leaves the axis open; +z is required, keeping the turn in the plane.
  const Case cases[] = {
      {MVector(60, 0, 0), -1.0, kPi / 2},  // right of the reference turns clockwise
      {MVector(-60, 0, 0), 1.0, kPi / 2},  // left turns the other way
      {MVector(1, -60, 0), -1.0, kPi - std::atan2(1.0, 60.0)},
      {MVector(-29, -70, 0), 1.0, kPi - std::atan2(29.0, 70.0)},
      {MVector(0, -60, 0), 1.0, kPi},  // opposite: a turn within the plane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "target " << c.target.x << ", " << c.target.y << ", " << c.target.z);
    MVector axis;
    double angle = -1.0;
    MQuaternion(up, c.target).getAxisAngle(axis, angle);
    EXPECT_NEAR(axis.x, 0.0, 1e-12);
    EXPECT_NEAR(axis.y, 0.0, 1e-12);
    EXPECT_NEAR(axis.z, c.axisZ, 1e-12) << c.target.x << "," << c.target.y;
    EXPECT_NEAR(angle, c.angle, 1e-9) << c.target.x << "," << c.target.y;
  }
}

TEST(MQuaternionTest, ParallelAndZeroVectorsGiveAFiniteIdentity) {
  for (const MVector& target : {MVector(0, 60, 0), MVector(0, 0, 0)}) {
    // Neither target defines a turn axis, and normalising a zero cross product would divide by
    // zero. The starting 9s make the test fail if the angle or axis.z is left unwritten.
    MVector axis(9, 9, 9);
    double angle = 9.0;
    MQuaternion(MVector(0, 1, 0), target).getAxisAngle(axis, angle);
    EXPECT_EQ(angle, 0.0);
    EXPECT_TRUE(std::isfinite(axis.x) && std::isfinite(axis.y));
    EXPECT_EQ(std::fabs(axis.z), 1.0);
  }
}
