/*
 * Adds a MEL command that draws the simulator's UI model as SVG and writes it to a named file. A
 * call checks its arguments first, then renders, then opens the file, so a call refused for its
 * arguments leaves an existing file as it was. The steps after each mel::fail count on it not
 * returning.
 */
#include "viewer/Snapshot.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/Simulator.h"
#include "mel/CommandErrors.h"

namespace halodeck::viewer {

namespace {

// An int of MEL, or a text of decimal digits, within a screen's reach.
bool wholePixels(const mel::Value& v, int& out) {
  long long n = 0;
  if (v.type == mel::Type::Int) {
    n = v.i;
  } else if (v.type == mel::Type::String) {
    const char* text = v.s.c_str();
    char* end = nullptr;
    errno = 0;
    n = std::strtoll(text, &end, 10);
    // An empty text would pass the end test, as strtoll stops at its start, where the terminator
    // stands; "12px" stops at the p and is refused.
    if (v.s.empty() || *end != '\0' || errno == ERANGE) return false;
  } else {
    return false;
  }
  if (n < -100000 || n > 100000) return false;
  out = static_cast<int>(n);
  return true;
}

}  // namespace

void defineSnapshotCommand(sim::Simulator& sim, const SvgOptions& options) {
  // The options are copied into the command, but the simulator is held by reference and must
  // outlive it.
  sim.mel().defineCommand("simSnapshot", [&sim, options](mel::Invocation& inv) {
    // One or five values: not a range, so the count is worded here, as the shared check words it.
    mel::checkNoFlags(inv);
    if (inv.args.size() != 1 && inv.args.size() != 5)
      mel::fail(mel::quoted(inv.name) + " takes 1 or 5 arguments, got " +
                std::to_string(inv.args.size()) +
                ": a file name and, for a part of the screen, its left, top, width and height, "
                "as in simSnapshot \"ring.svg\" 400 300 200 200");
    const std::string file = inv.args[0].value.asString();
    if (file.empty()) mel::fail(inv.name + ": the file name is empty");
    SvgOptions drawn = options;
    if (inv.args.size() == 5) {
      int part[4];
      for (int i = 0; i < 4; ++i)
        if (!wholePixels(inv.args[size_t(i) + 1].value, part[i]))
          mel::fail(inv.name +
                    ": the part of the screen must be given in whole "
                    "pixels, got \"" +
                    inv.args[size_t(i) + 1].value.asString() + "\"");
      if (part[2] <= 0 || part[3] <= 0)
        mel::fail(inv.name + ": the part of the screen must have a width and height");
      drawn.region = Region{part[0], part[1], part[2], part[3]};
    }
    drawn.cursor = sim.desktop().cursor();
    const std::string svg = renderSvg(sim.ui(), drawn);
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
      const int why = errno;
      mel::fail(inv.name + ": cannot write \"" + file +
                "\": " + (why != 0 ? std::strerror(why) : "cannot open it"));
    }
    out << svg;
    // Closing flushes the buffer, so that a write that fails only then, as on a full disk, is seen
    // by the test below.
    out.close();
    if (!out) mel::fail(inv.name + ": cannot write \"" + file + "\"");
    return mel::Value();
  });
}

}  // namespace halodeck::viewer
