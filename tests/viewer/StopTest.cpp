// halodeck-sim --serve as a process under a crowd of clients that send nothing or a
// byte at a time: each gives its connection up within the request time limit, and
// SIGTERM or Ctrl-C (SIGINT) ends the viewer within a second whatever they do.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "HttpClient.h"

namespace {

using halodeck::test::connectTo;

using Clock = std::chrono::steady_clock;

// The viewer in a child process, and its port as it prints it.
struct ViewerProcess {
  pid_t pid = -1;
  int port = 0;

  ViewerProcess() {
    int out[2];
    if (::pipe(out) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(HALODECK_SIM_PATH, HALODECK_SIM_PATH, "--serve", "--port", "0", "--plugin",
              HALODECK_PLUGIN_PATH, static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[256];
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (text.find('\n') == std::string::npos && Clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    const size_t at = text.find("127.0.0.1:");
    if (at != std::string::npos) port = std::atoi(text.c_str() + at + 10);
  }

  ~ViewerProcess() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  // Waits up to `limit` for the process to end; its status, or -1 if it did not.
  int endsWithin(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    int status = 0;
    while (Clock::now() < deadline) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }
};

// Idle connections, and connections that have sent the start of a request only.
std::vector<int> crowd(int port, int idle, int slow) {
  std::vector<int> fds;
  for (int i = 0; i < idle + slow; ++i) {
    const int fd = connectTo(port);
    if (fd < 0) continue;
    if (i >= idle) (void)!::write(fd, "G", 1);
    fds.push_back(fd);
  }
  return fds;
}

TEST(ViewerStop, ASlowClientGivesItsConnectionUpWithinTheRequestTimeLimit) {
  ViewerProcess viewer;
  ASSERT_GT(viewer.port, 0);
  const int slow = connectTo(viewer.port);
  ASSERT_GE(slow, 0);
  ASSERT_EQ(::write(slow, "GET /sta", 8), 8);
  // The server closes it: a read sees the end (or the 408 answer, then the end).
  pollfd p{slow, POLLIN, 0};
  std::string got;
  char buffer[512];
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  bool closed = false;
  while (!closed && Clock::now() < deadline) {
    if (::poll(&p, 1, 1000) <= 0) continue;
    const ssize_t n = ::read(slow, buffer, sizeof buffer);
    if (n <= 0) closed = true;
    else got.append(buffer, static_cast<size_t>(n));
  }
  ::close(slow);
  EXPECT_TRUE(closed) << got;
  // And the viewer answers as before.
  EXPECT_EQ(halodeck::test::httpRequest(viewer.port, "GET", "/state").status, 200);
}

TEST(ViewerStop, SigtermAndCtrlCEndTheViewerWithinASecondWhateverItsClientsDo) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    ViewerProcess viewer;
    ASSERT_GT(viewer.port, 0);
    std::vector<int> fds = crowd(viewer.port, 100, 40);
    EXPECT_GT(fds.size(), 100u);
    ASSERT_EQ(::kill(viewer.pid, signal), 0);
    const int status = viewer.endsWithin(std::chrono::milliseconds(1000));
    EXPECT_NE(status, -1) << "the viewer is still running a second after the signal";
    if (status != -1) {
      EXPECT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    for (int fd : fds) ::close(fd);
  }
}

}  // namespace
