// Pointer geometry: distance and slot of the pointer, and the ring layout.
#include <algorithm>
#include <climits>
#include <cmath>

#include "RingFixture.h"

namespace ringtest {
namespace {

// Tests drive ctx directly: centre() fixes the ring's middle, measureAt() moves the simulated
// cursor and reads back the result. Coordinates are screen pixels with y growing downward, so a
// pointer above the centre has the smaller y.
class Geometry : public RingTest {
 protected:
  void centre(int x, int y) {
    ctx.centerX = x;
    ctx.centerY = y;
  }
  std::pair<double, int> measureAt(int x, int y) {
    sim.desktop().setCursor(x, y);
    // Starting at -1 makes an output that was never written show up, since no expected distance or
    // slot is negative.
    double distance = -1.0;
    int slot = -1;
    ctx.measurePointer(distance, slot);
    return {distance, slot};
  }
};

struct PointerCase {
  int x, y;
  double distance;
  int slot;
};

TEST_F(Geometry, MeasuresDistanceAndSlotAroundTheCentre) {
  // Distances are given to three decimals, hence the 0.0005 tolerance. The 22.504 degree row sits
  // just inside slot 0: 0.39277 rad plus the 0.39191 shift is 0.78468, barely under the 0.785
  // sector width.
  const PointerCase cases[] = {
      {560, 400, 60.0, 2},
      {547, 351, 67.897, 1},
      {450, 450, 70.711, 5},
      {440, 395, 60.208, 6},
      {458, 357, 60.108, 7},
      {529, 330, 75.769, 0},  // bearing 22.504
      {471, 330, 75.769, 0},  // bearing 337.496: the ninth sector folds onto slot 0
      {501, 340, 60.008, 0},
      {499, 460, 60.008, 4},
      // The centre's own column: straight up, straight down, and the centre itself.
      {500, 340, 60.0, 0},
      {500, 399, 1.0, 0},
      {500, 460, 60.0, 4},
      {500, 401, 1.0, 4},
      {500, 400, 0.0, 0},
  };
  centre(500, 400);
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "pointer at " << c.x << ", " << c.y);
    const std::pair<double, int> m = measureAt(c.x, c.y);
    EXPECT_NEAR(m.first, c.distance, 0.0005) << c.x << "," << c.y;
    EXPECT_EQ(m.second, c.slot) << c.x << "," << c.y;
  }
}

TEST_F(Geometry, DistanceIsNotRounded) {
  centre(500, 400);
  // The table's tolerance would also accept 75.769; comparing against the full square root of 5741
  // does not.
  EXPECT_DOUBLE_EQ(measureAt(529, 330).first, std::sqrt(29.0 * 29.0 + 70.0 * 70.0));
}

// Every offset lands in the sector that its bearing (clockwise from straight up)
// falls in: sector k starts at k * 0.785 - (3.5335 - 3.15) and is 0.785 wide; the
// ninth, partial sector is slot 0.
TEST_F(Geometry, EverySectorFollowsTheBearing) {
  const double pi = std::acos(-1.0);
  const double shift = 3.5335 - pi;
  centre(500, 400);
  int seen[kSlotCount] = {};
  for (int dx = -90; dx <= 90; ++dx) {
    for (int dy = -90; dy <= 90; ++dy) {
      // The centre has no bearing; the table above pins it to slot 0.
      if (dx == 0 && dy == 0) continue;
      // Passing dx first and negating dy turns the usual angle into one that is zero straight up
      // and grows clockwise: dx 60, dy 0 gives pi/2, which ends up as 2.50 sectors, slot 2.
      double bearing = std::atan2(double(dx), double(-dy));
      if (bearing < 0.0) bearing += 2.0 * pi;
      double v = bearing + shift;
      // Bearings just short of a full turn wrap into sector 0. Values from 6.28 up to 6.3 are not
      // wrapped and give sector 8, which the modulo below folds onto slot 0.
      if (v >= 6.3) v -= 6.3;
      const double sectors = v / 0.785;
      // On a boundary, rounding in the last digits could pick either neighbour, so such offsets
      // are not judged.
      if (std::fabs(sectors - std::round(sectors)) < 1e-7) continue;  // on an edge
      const int expected = int(std::floor(sectors)) % kSlotCount;
      const int slot = measureAt(500 + dx, 400 + dy).second;
      ASSERT_EQ(slot, expected) << "offset " << dx << "," << dy;
      ++seen[slot];
    }
  }
  // Guards against a sweep that passes without ever reaching some slot.
  for (int s = 0; s < kSlotCount; ++s) EXPECT_GT(seen[s], 0) << s;
}

TEST_F(Geometry, SlotStaysOnTheRingForExtremePositions) {
  // All 2401 combinations of centre and pointer are tried. INT_MAX minus INT_MIN is 4294967295,
  // which does not fit an int, so the offsets cannot be computed in int arithmetic.
  const int extremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
  for (int cx : extremes) {
    for (int cy : extremes) {
      for (int px : extremes) {
        for (int py : extremes) {
          SCOPED_TRACE(testing::Message()
                       << "centre " << cx << ", " << cy << ", pointer " << px << ", " << py);
          centre(cx, cy);
          const std::pair<double, int> m = measureAt(px, py);
          ASSERT_TRUE(std::isfinite(m.first));
          ASSERT_GE(m.second, 0);
          ASSERT_LT(m.second, kSlotCount);
        }
      }
    }
  }
}

TEST_F(Geometry, MeasuresTheCursorAtTheMomentOfTheCall) {
  centre(500, 400);
  // Queues two cursor positions, right of the centre and then below it. Getting slot 2 and then 4
  // shows that the position is read afresh on each call and that one call does not use up both.
  mel("simCursorScript \"560 400 500 460\";");
  double distance = 0.0;
  int slot = -1;
  ctx.measurePointer(distance, slot);
  EXPECT_EQ(slot, 2);
  ctx.measurePointer(distance, slot);
  EXPECT_EQ(slot, 4);
}

struct Anchor {
  int slot, left, top;
};

TEST_F(Geometry, LaysTheEightSlotWindowsOutOnTheRing) {
  const Anchor table[] = {{0, 484, 320}, {1, 527, 337}, {2, 544, 379}, {3, 527, 422},
                          {4, 485, 439}, {5, 442, 422}, {6, 425, 380}, {7, 442, 337}};
  // Every slot needs a non-empty name here, because a slot without one is left off screen.
  for (int i = 0; i < kSlotCount; ++i)
    ctx.iconNames.append(MString(("icon" + std::to_string(i)).c_str()));
  centre(500, 400);
  ctx.layoutWheel();
  std::vector<std::string> expected;
  for (const Anchor& a : table) {
    // Each slot is first moved off screen and then placed, slot by slot; the full comparison below
    // also rejects extra or reordered commands. The -tlc flag takes top before left, the reverse
    // of the pairs corner() returns.
    expected.push_back(offScreen(a.slot));
    expected.push_back("window -e -tlc " + std::to_string(a.top) + " " + std::to_string(a.left) +
                       " OVK_ContainerWindow" + std::to_string(a.slot));
    EXPECT_EQ(corner("OVK_ContainerWindow" + std::to_string(a.slot)),
              std::make_pair(a.left, a.top));
  }
  EXPECT_EQ(calls(), expected);
  EXPECT_EQ(ctx.slotLeftText, "442");  // the last slot placed
  EXPECT_EQ(ctx.slotTopText, "337");
}

TEST_F(Geometry, TruncatesAnchorsTowardZero) {
  // Slot 0 has its left edge between 484 and 485 for a centre at 500, so for a centre at 10 it
  // lies between -6 and -5. Truncation gives -5 where rounding down would give -6.
  const Anchor table[] = {{0, -5, -49}, {4, -4, 69}, {5, -47, 52}, {6, -64, 10}, {7, -47, -32}};
  for (int i = 0; i < kSlotCount; ++i)
    ctx.iconNames.append(MString(("icon" + std::to_string(i)).c_str()));
  centre(10, 30);
  ctx.layoutWheel();
  for (const Anchor& a : table) {
    SCOPED_TRACE(testing::Message() << "slot " << a.slot);
    EXPECT_EQ(corner("OVK_ContainerWindow" + std::to_string(a.slot)), std::make_pair(a.left, a.top))
        << a.slot;
  }
}

TEST_F(Geometry, EmptySlotsStayOffScreen) {
  // Slot 1 filled; slots 0 and 2 to 7 empty, the last three missing from the array.
  ctx.iconNames.append("");
  ctx.iconNames.append("icon1");
  for (int i = 2; i < 5; ++i) ctx.iconNames.append("");
  // Slot 1 must overwrite these markers, and the empty slots 2 to 7 handled after it must leave
  // its 527 and 337 in place.
  ctx.slotLeftText = "kept";
  ctx.slotTopText = "kept";
  centre(500, 400);
  ctx.layoutWheel();
  std::vector<std::string> expected;
  for (int s = 0; s < kSlotCount; ++s) {
    expected.push_back(offScreen(s));
    if (s == 1) expected.push_back("window -e -tlc 337 527 OVK_ContainerWindow1");
  }
  EXPECT_EQ(calls(), expected);
  EXPECT_EQ(corner("OVK_ContainerWindow0"), std::make_pair(0, -50));
  EXPECT_EQ(corner("OVK_ContainerWindow1"), std::make_pair(527, 337));
  EXPECT_EQ(corner("OVK_ContainerWindow7"), std::make_pair(0, -50));
  EXPECT_EQ(ctx.slotLeftText, "527");
  EXPECT_EQ(ctx.slotTopText, "337");
}

TEST_F(Geometry, PlacingAnEmptySlotKeepsTheCornerTexts) {
  ctx.iconNames.append("");
  ctx.slotLeftText = "11";
  ctx.slotTopText = "22";
  ctx.placeSlotWindow(0, 300, 400);
  ctx.placeSlotWindow(5, 300, 400);  // past the array's end
  // A menu may list more than eight names; the ring has no window for the ninth.
  for (int i = 1; i < 12; ++i) ctx.iconNames.append(MString(("icon" + std::to_string(i)).c_str()));
  // Index 9 has a name by now, yet neither it nor -1 may issue a command. An empty slot within the
  // ring, such as 0 or 5, still gets its off-screen move.
  ctx.placeSlotWindow(9, 300, 400);
  ctx.placeSlotWindow(-1, 300, 400);
  EXPECT_EQ(calls(), (std::vector<std::string>{offScreen(0), offScreen(5)}));
  EXPECT_EQ(ctx.slotLeftText, "11");
  EXPECT_EQ(ctx.slotTopText, "22");
}

// Coordinates beyond the int range are clamped to it before they are written.
TEST_F(Geometry, ExtremeCentresGiveClampedCorners) {
  for (int i = 0; i < kSlotCount; ++i)
    ctx.iconNames.append(MString(("icon" + std::to_string(i)).c_str()));
  centre(INT_MAX, INT_MIN);
  ctx.layoutWheel();
  ctx.showEditWheel(1);
  const std::vector<std::string> c = calls();
  // Slot 2 lies right of and above the centre, so both its coordinates leave the int range and are
  // clamped. The edit wheel's left edge is 20 below INT_MAX and needs no clamping. Only these two
  // commands are looked up; others may surround them.
  const std::string expected[] = {"window -e -tlc -2147483648 2147483647 OVK_ContainerWindow2",
                                  "window -e -tlc -2147483648 2147483627 OVKEditWheelWindow"};
  for (const std::string& e : expected) EXPECT_NE(std::find(c.begin(), c.end(), e), c.end()) << e;
}

}  // namespace
}  // namespace ringtest
