/*
 * Starts the simulator as a child process with its standard output and error sent to two files in
 * the work directory, waits for it to end and reads both files back. The parent reads nothing
 * while it waits, and because files take the output, a child that writes a lot cannot block on a
 * full pipe. Runs that share a directory overwrite each other's files.
 */
#include "SimProcess.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace halodeck::test {

namespace fs = std::filesystem;

ProcessResult runSim(const std::vector<std::string>& args, const fs::path& workDir) {
  const fs::path outPath = workDir / "stdout.txt";
  const fs::path errPath = workDir / "stderr.txt";
  std::vector<std::string> argv{HALODECK_SIM_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // These pointers reach into argv's own strings, so argv must stay unchanged until the spawn. The
  // null entry added after them ends the list.
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ProcessResult result;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << raw[0];
    return result;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  result.out = readText(outPath);
  result.err = readText(errPath);
  return result;
}

}  // namespace halodeck::test
