// Where `source NAME` finds a MEL file, as the host looks for one: the folder of
// the file being run first, then the folders of the script path in order.
#pragma once

#include <string>
#include <vector>

namespace halodeck::tools {

// The environment variable whose folders (separated by ':') the host searches.
inline constexpr const char* kScriptPathVariable = "MAYA_SCRIPT_PATH";

// NAME as `source` reads it: ".mel" added when it has no extension.
std::string withMelExtension(const std::string& name);

// The folders of a search path "DIR1:DIR2:..."; empty parts are left out.
std::vector<std::string> splitSearchPath(const std::string& path);

// The file that `source NAME` runs: an absolute NAME as it is; a relative one
// in `folder`, else in the first folder of `scriptPath` that holds it. Empty
// when none does; `looked` then lists the folders looked in.
std::string findScript(const std::string& name, const std::string& folder,
                       const std::vector<std::string>& scriptPath,
                       std::vector<std::string>& looked);

}  // namespace halodeck::tools
