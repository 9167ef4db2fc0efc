#include "viewer/TrialLoad.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

extern char** environ;

namespace halodeck::viewer {

namespace {

// The first line of the child's output that tells of a limit of the interpreter
// ending the scripts ("loop limit exceeded", "call depth exceeded", ...).
std::optional<std::string> limitLine(const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find(": error: ") == std::string::npos) continue;
    if (line.find("limit exceeded") != std::string::npos ||
        line.find("call depth exceeded") != std::string::npos ||
        line.find("nesting too deep") != std::string::npos)
      return line;
  }
  return std::nullopt;
}

std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

}  // namespace

std::optional<std::string> trialLoad(const std::vector<std::string>& command, double seconds) {
  if (command.empty()) return std::nullopt;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0)
    return std::string("cannot start the trial load: ") + std::strerror(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The server's sockets stay the server's: a client's connection closed here is
  // not kept open by the child.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (failed != 0) {
    ::close(out[0]);
    return "cannot start the trial load (" + command[0] + "): " + std::strerror(failed);
  }

  // The child's output until it closes it or the time is up.
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool ended = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd p{out[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended = true;
      break;
    }
    // Enough to find the line that names a limit; the rest is let go.
    if (output.size() < 64 * 1024) output.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  if (!ended) ::kill(pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!ended)
    return "the menu scripts did not finish loading within " + secondsText(seconds) + " s";
  if (WIFSIGNALED(status))
    return "loading the menu scripts ended with signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  if (const std::optional<std::string> line = limitLine(output))
    return "the menu scripts ran until a limit stopped them: " + *line;
  return std::nullopt;
}

}  // namespace halodeck::viewer
