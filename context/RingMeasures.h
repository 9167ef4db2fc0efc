// Measures of the ring that more than one of the context's concerns works with,
// defined here once. Those that a single concern uses stay in its source file.
#pragma once

namespace HaloDeckRing {

// How close to the centre, in pixels, the pointer must be for the edit wheel to
// take a choice: the check boxes follow the pointer within it (doDrag, doHold) and
// a release within it runs the choice (editWheelChoice); beyond it the wheel goes.
const double kEditWheelReach = 25.0;

// Where a slot window's top-left corner lies from its point on the ring: this many
// pixels to the left and up. The highlight frame is placed from the same point.
const double kSlotAnchorLeft = 15.0;
const double kSlotAnchorUp = 20.0;

// The time of no sub-menu entry, seconds: far enough in the past that no release
// counts as quick. The time of the last entry at construction and at every press.
const double kLongAgo = -1.0e30;

}  // namespace HaloDeckRing
