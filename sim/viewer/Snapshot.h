// The scenario command `simSnapshot "FILE.svg" [LEFT TOP WIDTH HEIGHT]`: draws the
// screen as it stands, or the part of it given, into an SVG file.
#pragma once

#include "viewer/Svg.h"

namespace halodeck::sim {
class Simulator;
}

namespace halodeck::viewer {

// Adds simSnapshot to the simulator's MEL. A relative file name is taken from the
// working directory. The picture shows the cursor where the desktop has it; a file
// that cannot be written makes the command fail.
void defineSnapshotCommand(sim::Simulator& sim, const SvgOptions& options = {});

}  // namespace halodeck::viewer
