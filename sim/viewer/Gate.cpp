/*
 * Stands between clients and a server on another loopback port, passing bytes both ways. It holds
 * back a connection's first request until its head is whole, within limits on size and time, and
 * checks the length of WebSocket frames from the client. listen() has to succeed before start(),
 * which runs serve() on one thread; stop() wakes and joins it. Each round of serve() polls, moves
 * bytes, hands on whole heads, ends finished connections and accepts new ones. The connections
 * belong to that thread alone, so they need no lock.
 */
#include "viewer/Gate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <list>
#include <thread>
#include <vector>

#include "viewer/Linger.h"

namespace halodeck::viewer {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes held for one direction of a connection before its reading pauses.
constexpr size_t kBufferLimit = 256 * 1024;

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Small messages go out at once instead of waiting to be joined with later ones.
void setNoDelay(int fd) {
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// tolower() is undefined for negative values, which a plain char above 0x7f can be, hence the cast
// to unsigned char.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A whole answer of the gate's own, after which the connection closes.
std::string refusal(int status, const char* reason, const std::string& message) {
  // The message goes in unescaped, so it must hold no quotes, backslashes or control characters.
  const std::string body = "{\"error\":\"" + message + "\"}";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A WebSocket close frame from the server: status 1009, the message is too big.
const char kCloseTooBig[] = {'\x88', '\x02', '\x03', '\xf1'};

// State of one client. Bytes gather in head until the blank line; only then is upstream opened,
// and it is -1 before that. The two ended flags are separate because one side may finish sending
// while the other still has bytes to come.
struct Connection {
  int client = -1;
  int upstream = -1;
  Clock::time_point opened;
  Clock::time_point lastTraffic;
  bool headDone = false;
  bool webSocket = false;  // an upgrade was asked for: the client's bytes are frames
  bool clientEnded = false;
  bool upstreamEnded = false;
  bool closing = false;  // once toClient is written, the connection closes
  std::string head;      // the first request's head as it comes
  std::string toUpstream;
  std::string toClient;
  // The frame being read: its header bytes so far, then its payload bytes left.
  std::string frameHeader;
  uint64_t payloadLeft = 0;
};

void closeConnection(Connection& c) {
  if (c.client >= 0) ::close(c.client);
  if (c.upstream >= 0) ::close(c.upstream);
  // The -1 marks keep a second call from closing a descriptor number that may since belong to
  // another socket.
  c.client = c.upstream = -1;
}

// Writes what it can of `bytes` to a non-blocking socket; false on an error.
bool flush(int fd, std::string& bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error here instead of a SIGPIPE, which
    // by default ends the process.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.erase(0, static_cast<size_t>(n));
      continue;
    }
    // The socket is full for now: what is left stays in bytes, and the next POLLOUT carries on
    // from there.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
  return true;
}

// Passes a client's WebSocket bytes on, frame by frame; false when a frame claims
// more than `maxFrame` bytes (nothing of it is passed on).
bool takeFrames(Connection& c, const char* data, size_t length, size_t maxFrame) {
  size_t at = 0;
  while (at < length) {
    // Payload passes through in bulk, while header bytes are gathered one by one below. Both
    // counters live in the connection, so a frame may be split between reads at any byte.
    if (c.payloadLeft > 0) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(c.payloadLeft, length - at));
      c.toUpstream.append(data + at, n);
      c.payloadLeft -= n;
      at += n;
      continue;
    }
    c.frameHeader += data[at++];
    const std::string& h = c.frameHeader;
    if (h.size() < 2) continue;
    const unsigned char second = static_cast<unsigned char>(h[1]);
    // The low seven bits are the length itself up to 125; 126 means two more length bytes follow,
    // and 127 means eight. The top bit adds a four-byte mask, so a masked frame with 126 has a
    // header of 2 + 2 + 4 = 8 bytes.
    const unsigned length7 = second & 0x7f;
    const size_t extended = length7 == 126 ? 2 : length7 == 127 ? 8 : 0;
    const size_t whole = 2 + extended + ((second & 0x80) ? 4 : 0);
    if (h.size() < whole) continue;
    uint64_t payload = length7;
    if (extended > 0) {
      payload = 0;
      // The longer length comes high byte first: 0x01 0x00 is 256.
      for (size_t i = 0; i < extended; ++i)
        payload = (payload << 8) | static_cast<unsigned char>(h[2 + i]);
    }
    // The header has been held back until now, so nothing of an oversized frame reaches
    // toUpstream, though whole frames ahead of it in the same read may.
    if (payload > maxFrame) return false;
    c.toUpstream += h;
    c.frameHeader.clear();
    c.payloadLeft = payload;
  }
  return true;
}

}  // namespace

Gate::Gate(GateLimits limits) : limits_(limits) {}

Gate::~Gate() {
  // The thread polls listenFd_, so it has to be gone before the socket closes.
  stop();
  if (listenFd_ >= 0) ::close(listenFd_);
}

bool Gate::listen(int port, std::string& why) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) {
    why = std::strerror(errno);
    return false;
  }
  const int on = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = loopback(port);
  if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 256) != 0) {
    why = std::strerror(errno);
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  // With port 0 the system picks a free one, so the number actually bound is read back.
  socklen_t size = sizeof address;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  // serve() accepts until nothing is waiting; on a blocking socket its last accept would hang the
  // whole loop.
  setNonBlocking(listenFd_);
  return true;
}

void Gate::start(int upstreamPort) {
  // Set before the thread exists, so serve() sees it without a lock.
  upstreamPort_ = upstreamPort;
  if (::pipe(wake_) != 0) return;
  setNonBlocking(wake_[0]);
  thread_ = std::thread([this] { serve(); });
}

void Gate::stop() {
  // Makes a second stop, or one without a start, do nothing.
  if (!thread_.joinable()) return;
  // Set before the byte is written, so the thread finds it when it wakes. The byte is never read,
  // so a poll that begins after the write returns at once too.
  stopping_ = true;
  (void)!::write(wake_[1], "x", 1);
  // The pipe is closed only after the join, since the thread polls its read end until then.
  thread_.join();
  ::close(wake_[0]);
  ::close(wake_[1]);
  wake_[0] = wake_[1] = -1;
}

void Gate::serve() {
  // A list keeps each element at its address, which the pointers in owners rely on during a round.
  std::list<Connection> connections;
  std::vector<pollfd> fds;
  std::vector<Connection*> owners;  // per entry of fds past the first two
  const std::chrono::milliseconds linger = lingerTime();
  Clock::time_point lastReady;  // when poll last found something to do
  while (!stopping_) {
    fds.clear();
    owners.clear();
    fds.push_back({listenFd_, POLLIN, 0});
    fds.push_back({wake_[0], POLLIN, 0});
    for (Connection& c : connections) {
      // A side is not read while the other is slow to take its bytes, so a fast sender is held
      // back instead of filling memory. The test comes before the read, so a buffer may pass 256
      // KiB by one read of up to 16 KiB.
      short in = c.clientEnded || c.closing || c.toUpstream.size() >= kBufferLimit ? 0 : POLLIN;
      // POLLOUT is asked for only with bytes waiting; an idle socket is nearly always writable and
      // would wake poll without end.
      fds.push_back({c.client, static_cast<short>(in | (c.toClient.empty() ? 0 : POLLOUT)), 0});
      owners.push_back(&c);
      if (c.upstream >= 0) {
        in = c.upstreamEnded || c.toClient.size() >= kBufferLimit ? 0 : POLLIN;
        fds.push_back(
            {c.upstream, static_cast<short>(in | (c.toUpstream.empty() ? 0 : POLLOUT)), 0});
        owners.push_back(&c);
      }
    }
    // Awake for a while after traffic (see Linger.h): the answer to a call just
    // passed on is passed back at once.
    const bool lingering = Clock::now() - lastReady < linger;
    // Outside the linger the wait ends after 100 ms at the latest, so the time limits below are
    // checked even when no socket stirs.
    const int ready = ::poll(fds.data(), fds.size(), lingering ? 0 : 100);
    // Nothing is ready, so there is nothing to read or accept; the time limits wait until the
    // linger is over.
    if (ready == 0 && lingering) {
      std::this_thread::yield();
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (ready > 0) lastReady = now;

    // Traffic.
    char buffer[16 * 1024];
    // The first two entries are the listening socket and the wake pipe, so fds[2] belongs to
    // owners[0].
    for (size_t i = 2; i < fds.size(); ++i) {
      Connection& c = *owners[i - 2];
      const pollfd& p = fds[i];
      if (p.fd < 0 || c.client < 0 || p.revents == 0) continue;
      const bool fromClient = p.fd == c.client;
      // Hang-ups and errors go through recv as well: it hands over bytes still waiting, then
      // returns 0 or an error, which marks the side as ended.
      if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t n = ::recv(p.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
          c.lastTraffic = now;
          if (!fromClient) {
            c.toClient.append(buffer, static_cast<size_t>(n));
          } else if (!c.headDone) {
            c.head.append(buffer, static_cast<size_t>(n));
          } else if (c.webSocket) {
            if (!takeFrames(c, buffer, static_cast<size_t>(n), limits_.maxFrame)) {
              // Nothing more of the socket is passed on: the close frame goes out
              // straight away, before anything the server has still to send.
              c.toClient.assign(kCloseTooBig, sizeof kCloseTooBig);
              c.closing = true;
            }
          } else {
            c.toUpstream.append(buffer, static_cast<size_t>(n));
          }
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR && errno != EWOULDBLOCK)) {
          (fromClient ? c.clientEnded : c.upstreamEnded) = true;
        }
      }
      if (p.revents & POLLOUT) {
        // Each buffer is named for where it goes: a writable client drains toClient, a writable
        // upstream drains toUpstream.
        const bool ok = fromClient ? flush(c.client, c.toClient) : flush(c.upstream, c.toUpstream);
        if (!ok) (fromClient ? c.clientEnded : c.upstreamEnded) = true;
        c.lastTraffic = now;
      }
    }

    // Request heads that have come whole are handed on.
    for (Connection& c : connections) {
      if (c.client < 0 || c.headDone || c.closing) continue;
      const size_t end = c.head.find("\r\n\r\n");
      if (end == std::string::npos) {
        // Applies only while the blank line is still missing; a head found whole is passed on
        // whatever its length.
        if (c.head.size() > limits_.maxHead) {
          c.toClient = refusal(
              431, "Request Header Fields Too Large",
              "the request's head is longer than " + std::to_string(limits_.maxHead) + " bytes");
          c.closing = true;
        } else if (c.clientEnded) {
          // With toClient empty, the connection is dropped below without an answer.
          c.closing = true;
        } else if (now - c.opened > std::chrono::milliseconds(limits_.headMs)) {
          // Time runs from the opening, not from the last byte, so sending a head drop by drop
          // does not extend it.
          c.toClient = refusal(
              408, "Request Timeout",
              "the request did not come whole within " + std::to_string(limits_.headMs) + " ms");
          c.closing = true;
        }
        continue;
      }
      // From here on the head is not looked at again: later requests on the same connection pass
      // through as plain bytes.
      c.headDone = true;
      c.webSocket = lower(c.head.substr(0, end)).find("upgrade: websocket") != std::string::npos;
      c.upstream = ::socket(AF_INET, SOCK_STREAM, 0);
      const sockaddr_in address = loopback(upstreamPort_);
      // Connects while the socket still blocks, so the result is known at once; a non-blocking
      // connect could return "in progress", which this test would take for a failure.
      if (c.upstream < 0 ||
          ::connect(c.upstream, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        c.toClient = refusal(503, "Service Unavailable", "the viewer cannot take the request now");
        c.closing = true;
        continue;
      }
      setNonBlocking(c.upstream);
      setNoDelay(c.upstream);
      // The four bytes of the blank line belong to the head: for "GET / HTTP/1.1" followed by it,
      // end is 14 and 18 bytes are passed on.
      c.toUpstream = c.head.substr(0, end + 4);
      // Bytes that came in the same read as the head; for a WebSocket they are already frames and
      // must be counted as such.
      const std::string rest = c.head.substr(end + 4);
      c.head.clear();
      if (!c.webSocket) {
        c.toUpstream += rest;
      } else if (!takeFrames(c, rest.data(), rest.size(), limits_.maxFrame)) {
        c.toClient.assign(kCloseTooBig, sizeof kCloseTooBig);
        c.closing = true;
      }
    }

    // Ends: a side that ended, once what it is owed is written; idle connections.
    for (auto it = connections.begin(); it != connections.end();) {
      Connection& c = *it;
      if (c.closing && c.upstream >= 0) {
        ::close(c.upstream);
        c.upstream = -1;
      }
      // Tries at once instead of waiting for the next poll; what the socket does not take stays in
      // toClient and keeps the connection open.
      if (c.closing || c.upstreamEnded) flush(c.client, c.toClient);
      // Tells the server that no more will come, while its answer can still be read.
      if (c.clientEnded && c.upstream >= 0 && c.toUpstream.empty()) ::shutdown(c.upstream, SHUT_WR);
      const bool idle = now - c.lastTraffic > std::chrono::milliseconds(limits_.idleMs);
      // Three ways to finish: the answer is fully written after a close or the server's end, the
      // client has left and no server side remains, or nothing has moved for idleMs. The last one
      // drops bytes still waiting.
      const bool done = ((c.closing || c.upstreamEnded) && c.toClient.empty()) ||
                        (c.clientEnded && (c.upstream < 0 || c.upstreamEnded)) || idle;
      if (done) {
        closeConnection(c);
        it = connections.erase(it);
      } else {
        ++it;
      }
    }

    // New connections; at the cap, the one idle longest makes room.
    for (;;) {
      const int fd = ::accept(listenFd_, nullptr, nullptr);
      if (fd < 0) break;
      setNonBlocking(fd);
      setNoDelay(fd);
      if (connections.size() >= limits_.maxConnections) {
        auto oldest = connections.end();
        for (auto it = connections.begin(); it != connections.end(); ++it) {
          // Connections with bytes waiting in either direction, or about to close, are never given
          // up for a newcomer.
          if (!it->toClient.empty() || !it->toUpstream.empty() || it->closing) continue;
          if (oldest == connections.end() || it->lastTraffic < oldest->lastTraffic) oldest = it;
        }
        if (oldest == connections.end()) {
          std::string answer = refusal(503, "Service Unavailable",
                                       "the viewer has " + std::to_string(limits_.maxConnections) +
                                           " connections open, none of them idle");
          // This socket is not in the list, so no later round would write the rest: the short
          // answer gets one attempt.
          flush(fd, answer);
          ::close(fd);
          continue;
        }
        closeConnection(*oldest);
        connections.erase(oldest);
      }
      Connection c;
      c.client = fd;
      // Counting from now keeps a connection that has sent nothing yet from looking idle at once.
      c.opened = c.lastTraffic = Clock::now();
      connections.push_back(std::move(c));
    }
  }
  // On stop, bytes still waiting are dropped.
  for (Connection& c : connections) closeConnection(c);
}

}  // namespace halodeck::viewer
