// A MEL error written with its whole place, as compilers write theirs: where it
// happened, with the line and a caret under the column, then each place that led
// there as a note.
//
//   lib.mel:4:3: error: unknown command "fooBar"
//       4 |   fooBar 1 2;
//         |   ^
//   s.mel:3:1: note: called from here
//       3 | useLib;
//         | ^
//
// The notes say how each place led to the one before it: "called from here" (a
// procedure's call), "evaluated here" (eval), "deferred here" (evalDeferred),
// "sourced here" (a file that a command such as `source` ran) and "run by this
// command" (unnamed MEL that a command ran, as a plug-in's command does). Text that
// has no file is named "<eval>", "<evalDeferred>" or "<command>"; the text given to
// Interpreter::run without a file name takes the name the caller gives it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "mel/Interpreter.h"

namespace halodeck::mel {

// "FILE:LINE:COLUMN" ("FILE:LINE" without a column, "FILE" without a line);
// `unnamed` stands for the file "".
std::string placeName(const SourcePlace& place, std::string_view unnamed);

// The note on a place reached `via`: "called from here", ...
const char* noteOn(Via via);

// The failed outcome `o` as above: its first line is "FILE:LINE:COLUMN: error:
// CAUSE"; each line ends with a newline. Without places, the outcome's own line and
// column in `unnamed`.
std::string errorReport(const Outcome& o, std::string_view unnamed);

// The places[from] to places[to - 1] on one line, each as the step that led to the
// one before it: "called from lib.mel:9:1, sourced at m.mel:1:1".
std::string placesInline(const std::vector<SourcePlace>& places, std::size_t from, std::size_t to,
                         std::string_view unnamed);

}  // namespace halodeck::mel
