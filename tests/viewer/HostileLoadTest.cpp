// The viewer under clients that would keep it from serving others: hundreds that
// open a connection and send nothing, dozens that send a byte at a time, a socket
// frame that claims a gigabyte, more connections than it keeps open. The page's
// calls are still answered at once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "HttpClient.h"
#include "TestViewer.h"

namespace {

using halodeck::test::connectTo;

using Clock = std::chrono::steady_clock;
using halodeck::test::HttpConnection;
using halodeck::test::SocketConnection;
using halodeck::test::Viewer;

// Reads what comes within `limit`, until the other end closes; whether it did.
bool readsToTheEnd(int fd, std::chrono::milliseconds limit, std::string& got) {
  const auto deadline = Clock::now() + limit;
  char buffer[4096];
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return true;
    got.append(buffer, static_cast<size_t>(n));
  }
  return false;
}

TEST(ViewerUnderLoad, ManyIdleAndSlowClientsLeaveThePageItsAnswersAtOnce) {
  Viewer viewer;
  ASSERT_GT(viewer.port(), 0);
  std::vector<int> idle;
  for (int i = 0; i < 200; ++i) {
    const int fd = connectTo(viewer.port());
    if (fd >= 0) idle.push_back(fd);
  }
  std::vector<int> slow;
  for (int i = 0; i < 40; ++i) {
    const int fd = connectTo(viewer.port());
    if (fd >= 0) slow.push_back(fd);
  }
  ASSERT_EQ(idle.size(), 200u);
  ASSERT_EQ(slow.size(), 40u);
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    const std::string request = "GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (size_t at = 0; !done; at = (at + 1) % request.size()) {
      for (int fd : slow) (void)!::send(fd, request.data() + at, 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });

  // The page: its socket, and a request over HTTP, each answered within 100 ms.
  SocketConnection socket(viewer.port());
  ASSERT_EQ(socket.status(), 101);
  HttpConnection http(viewer.port());
  ASSERT_TRUE(http.connected());
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    auto start = Clock::now();
    ASSERT_TRUE(
        socket.send("{\"id\":" + std::to_string(i) + ",\"path\":\"/state\",\"view\":\"page\"}"));
    const std::string answer = socket.receive();
    EXPECT_NE(answer.find("\"status\":200"), std::string::npos) << answer.substr(0, 200);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
    start = Clock::now();
    EXPECT_EQ(http.request("GET", "/state?view=page").status, 200);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
  }
  done = true;
  trickle.join();
  // The slow ones never finished a request head in time: they were answered 408.
  std::string got;
  EXPECT_TRUE(readsToTheEnd(slow.front(), std::chrono::seconds(10), got));
  EXPECT_EQ(got.rfind("HTTP/1.1 408 ", 0), 0u) << got;
  for (int fd : idle) ::close(fd);
  for (int fd : slow) ::close(fd);
}

TEST(ViewerUnderLoad, AFrameClaimingAGigabyteIsRefusedAtOnce) {
  Viewer viewer;
  ASSERT_GT(viewer.port(), 0);
  const int fd = connectTo(viewer.port());
  ASSERT_GE(fd, 0);
  const std::string open =
      "GET /socket HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(viewer.port()) +
      "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
      "Sec-WebSocket-Version: 13\r\n\r\n";
  ASSERT_EQ(::send(fd, open.data(), open.size(), 0), static_cast<ssize_t>(open.size()));
  std::string got;
  char buffer[1024];
  while (got.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    got.append(buffer, static_cast<size_t>(n));
  }
  ASSERT_EQ(got.rfind("HTTP/1.1 101", 0), 0u) << got;
  // A masked text frame whose 64-bit length says 2^30 bytes, and a few of them.
  const unsigned char frame[] = {0x81, 0xff, 0, 0, 0, 0, 0x40, 0, 0, 0, 1, 2, 3, 4, 'a', 'b'};
  ASSERT_EQ(::send(fd, frame, sizeof frame, 0), static_cast<ssize_t>(sizeof frame));
  std::string after;
  const auto start = Clock::now();
  EXPECT_TRUE(readsToTheEnd(fd, std::chrono::seconds(5), after));
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  // A close frame with status 1009 (too big), then the end.
  EXPECT_EQ(after, std::string("\x88\x02\x03\xf1", 4));
  ::close(fd);
  EXPECT_EQ(viewer.get("/state").status, 200);
}

TEST(ViewerUnderLoad, PastItsOpenConnectionsTheOneIdleLongestIsClosed) {
  Viewer viewer;
  ASSERT_GT(viewer.port(), 0);
  std::vector<int> fds;
  for (int i = 0; i < 300; ++i) {
    const int fd = connectTo(viewer.port());
    ASSERT_GE(fd, 0);
    fds.push_back(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The first ones opened were closed to make room; the last ones are open.
  std::string got;
  EXPECT_TRUE(readsToTheEnd(fds.front(), std::chrono::seconds(2), got));
  EXPECT_EQ(got, "");
  EXPECT_FALSE(readsToTheEnd(fds.back(), std::chrono::milliseconds(200), got));
  // And a new client is served.
  EXPECT_EQ(viewer.get("/state").status, 200);
  for (int fd : fds) ::close(fd);
}

}  // namespace
