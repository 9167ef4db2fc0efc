// The viewer's front door: every client connects here, and the gate hands each
// connection on to the HTTP library (listening on a loopback port of its own) only
// once its first request has come whole, so that clients that send nothing, or a
// byte at a time, hold none of the library's threads. It also
//   - closes a connection whose request head has not come whole within
//     GateLimits::headMs (408), or is longer than maxHead (431);
//   - closes a connection with no traffic either way for idleMs;
//   - keeps at most maxConnections open: the one idle longest makes room for a new
//     one, and when none is idle the new one gets a 503;
//   - reads the header of each frame that a client sends on a WebSocket before any
//     of its payload is passed on, and closes the socket (status 1009) at once when
//     a frame claims more than maxFrame bytes, so that nothing is ever allocated
//     for it.
// Bytes pass through unchanged otherwise. One thread serves every connection.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace halodeck::viewer {

struct GateLimits {
  int headMs = 3000;
  int idleMs = 60000;
  size_t maxHead = 16 * 1024;
  size_t maxConnections = 256;
  size_t maxFrame = 64 * 1024;
};

class Gate {
 public:
  explicit Gate(GateLimits limits = GateLimits());
  ~Gate();  // stops
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

  // Listens on 127.0.0.1:port (0: any free one); false with the reason when it cannot.
  bool listen(int port, std::string& why);
  int port() const { return port_; }
  // Starts passing connections on to 127.0.0.1:upstreamPort.
  void start(int upstreamPort);
  // Closes every connection and the listening socket; returns when the thread has ended.
  void stop();

 private:
  void serve();

  GateLimits limits_;
  int listenFd_ = -1;
  int port_ = 0;
  int upstreamPort_ = 0;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace halodeck::viewer
