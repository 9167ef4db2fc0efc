/*
 * Runs a piece of work in a forked child, so that a crash, a hang or a sanitizer report ends that
 * child alone and comes back to the caller as text. The child sends its result through one pipe
 * and its stderr through another. The parent drains both until they close or the deadline passes,
 * then reaps the child and words the trouble from what it saw.
 */
#include "sweep/Isolation.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>
#include <vector>

namespace halodeck::tools::sweep {

namespace {

// A pipe may take only part of the bytes, so the loop goes on from `done`; an interrupted write is
// tried again.
bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The earliest line of the text wins, whatever the order of the marks.
std::string firstLineWith(const std::string& text, const std::vector<std::string>& marks) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    for (const std::string& mark : marks)
      if (line.find(mark) != std::string::npos) return line;
  return "";
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

[[noreturn]] void runChild(const std::function<std::string()>& work, int result, int errors) {
  ::dup2(errors, 2);
  ::close(errors);
  const int quiet = ::open("/dev/null", O_WRONLY);
  if (quiet >= 0) ::dup2(quiet, 1);
  int status = 0;
  {
    // std::exit does not destroy locals, so this block ends, and frees the bytes, before it is
    // called.
    std::string bytes;
    try {
      bytes = work();
    } catch (const std::exception& e) {
      writeAll(2, std::string("the run threw: ") + e.what() + "\n");
      // 3 means the work threw, 4 that its result could not be written; the parent reports either
      // as trouble.
      status = 3;
    }
    if (status == 0 && !writeAll(result, bytes)) status = 4;
  }
  ::close(result);
  // exit, not _exit: the leak check of a sanitizer build runs at exit.
  std::exit(status);
}

}  // namespace

IsolatedOutcome runIsolated(const std::function<std::string()>& work, double timeoutSeconds) {
  IsolatedOutcome outcome;
  int result[2];
  int errors[2];
  if (::pipe(result) != 0) {
    outcome.trouble = std::string("cannot make a pipe: ") + std::strerror(errno);
    return outcome;
  }
  if (::pipe(errors) != 0) {
    outcome.trouble = std::string("cannot make a pipe: ") + std::strerror(errno);
    ::close(result[0]);
    ::close(result[1]);
    return outcome;
  }
  // Output still buffered here would be copied into the child and written a second time when it
  // exits.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    outcome.trouble = std::string("cannot start a run: ") + std::strerror(errno);
    for (int fd : {result[0], result[1], errors[0], errors[1]}) ::close(fd);
    return outcome;
  }
  if (pid == 0) {
    ::close(result[0]);
    ::close(errors[0]);
    runChild(work, result[1], errors[1]);
  }
  ::close(result[1]);
  ::close(errors[1]);

  std::string errText;
  bool timedOut = false;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000));
  pollfd fds[2] = {{result[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
  int open = 2;
  char buffer[1 << 15];
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    // Waits a second at most, then works out the time left again: with 2500 ms left it polls for
    // 1000, 1000 and 500.
    const int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, 1000)));
    if (ready < 0 && errno != EINTR) break;
    for (pollfd& p : fds) {
      if (p.fd < 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n > 0) {
        (p.fd == result[0] ? outcome.bytes : errText).append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(p.fd);
        // poll skips a negative descriptor, and the cleanup below does not close it twice.
        p.fd = -1;
        --open;
      }
    }
  }
  // Must come before waitpid, which would otherwise block on the hung child.
  if (timedOut) ::kill(pid, SIGKILL);
  for (pollfd& p : fds)
    if (p.fd >= 0) ::close(p.fd);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  const std::vector<std::string> sanitizer = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                              "runtime error:", "UndefinedBehaviorSanitizer"};
  const std::string report = firstLineWith(errText, sanitizer);
  // The timeout is judged first, since the SIGKILL sent above would otherwise read as a crash by
  // signal 9.
  if (timedOut) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", timeoutSeconds);
    outcome.trouble = std::string("hang: the run did not end within ") + seconds + " s";
  } else if (WIFSIGNALED(status)) {
    outcome.trouble = "crash: signal " + std::to_string(WTERMSIG(status)) + " (" +
                      strsignal(WTERMSIG(status)) + ")" + (report.empty() ? "" : ": " + report);
  } else if (!report.empty()) {
    outcome.trouble = "sanitizer report: " + report;
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    outcome.trouble = "the run ended with status " + std::to_string(WEXITSTATUS(status)) +
                      (errText.empty() ? "" : ": " + firstLine(errText));
  }
  // With trouble set, `bytes` still holds whatever arrived before the end.
  return outcome;
}

}  // namespace halodeck::tools::sweep
