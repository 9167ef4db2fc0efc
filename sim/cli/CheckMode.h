// halodeck-sim --check: runs menu scripts in a fresh simulator with the plug-in
// loaded and prints what would make the tool misbehave, one finding a line.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace halodeck::tools {

// True when the command line asks for the check (--check before any "--").
bool isCheckMode(const std::vector<std::string>& args);

// halodeck-sim --check [--plugin PATH] [--format text|json] MENUS.mel...
// Exit status: 0 no errors (warnings alone included), 1 errors, 2 a usage error, a
// script that cannot be read or a plug-in that cannot be loaded.
int runCheck(const std::vector<std::string>& args, const std::string& programPath,
             std::ostream& out, std::ostream& err);

std::string checkUsage();

}  // namespace halodeck::tools
