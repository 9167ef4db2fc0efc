// The flags of the host's built-in commands that the simulated host models, one
// table per command, each row as the host's command reference gives the flag (see
// FlagSpec in FlagParser.h for the row format and what the modes mean).
#pragma once

#include <string_view>
#include <vector>

#include "FlagParser.h"

namespace halodeck::mel::detail {

// The table of a command: the MEL interpreter's built-ins, the scene commands and
// the commands of the simulated host (timerX, setToolTo, loadPlugin, ...). A name
// without a table is a programming error: throws std::out_of_range.
const FlagTable& builtinFlags(std::string_view command);

// False for the commands whose rows are not checked against the reference table
// (tests/data/mel-flags.tsv lists no rows for them; BuiltinFlags.cpp says where
// their rows come from).
bool flagTableFromReference(std::string_view command);

// The commands that have a table, in name order.
std::vector<std::string_view> builtinFlagCommands();

}  // namespace halodeck::mel::detail
