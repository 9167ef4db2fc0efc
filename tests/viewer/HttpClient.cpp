/*
 * Talks to a server on the loopback address over plain blocking sockets, as HTTP with one
 * connection a request, as HTTP on a kept connection, or as a WebSocket. All three build their
 * request from the same head and read the status through the same parser. The two lasting
 * connections keep bytes read too early in a pending buffer, and each answer or frame is cut from
 * its front, so what follows is there for the next call. Failures are reported as an empty reply,
 * an empty string or false, not as exceptions. A socket can send and receive only after its
 * handshake was answered with 101.
 */
#include "HttpClient.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace halodeck::test {

namespace {

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for a negative char, which a
  // byte above 127 can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A socket with a time limit (as connectTo sets) fails a blocking call with EINTR
// whenever a signal wakes its thread, even one that is then ignored: the SIGCHLD of
// the viewer's trial load, in the same process, can. Such a call is made again.
ssize_t receiveSome(int fd, char* buffer, size_t size) {
  // A count, 0 for a closed connection and -1 for an error or the time limit all go back to the
  // caller; errno has a meaning only when the count is negative.
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, size, 0);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// The kernel may take only part of the data, so the rest is sent from where it stopped.
// MSG_NOSIGNAL turns a write to a closed connection into an error here, where SIGPIPE would end
// the test process.
bool sendAll(int fd, const std::string& data) {
  for (size_t sent = 0; sent < data.size();) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// The request line and the headers given, with the usual Host unless they have one.
std::string requestHead(const std::string& method, const std::string& path,
                        const std::string& headers) {
  // A Host is recognised only at the very start of the headers, in upper or lower case, so a
  // caller with its own must put it first. The headers go in as they are, and each must end with
  // its own line break.
  const bool ownHost = lower(headers).rfind("host:", 0) == 0;
  return method + " " + path + " HTTP/1.1\r\n" + (ownHost ? "" : "Host: 127.0.0.1\r\n") + headers;
}

std::string requestText(const std::string& method, const std::string& path, const std::string& body,
                        bool keepAlive, const std::string& headers = "") {
  std::string request = requestHead(method, path, headers) +
                        (keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n");
  // Only a POST announces its length, so a body belongs with that method alone.
  if (method == "POST")
    request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n";
  return request + "\r\n" + body;
}

// Status and content type from the head of an answer (up to its blank line).
void readHead(const std::string& head, HttpReply& reply, std::string& lowered) {
  // In "HTTP/1.1 200 OK" the first space is at 8, so the number is read from 9 and stops at the
  // next space. With no space at all, npos + 1 wraps to 0, and the text there reads as 0.
  reply.status = std::atoi(head.c_str() + head.find(' ') + 1);
  lowered = lower(head);
  const size_t type = lowered.find("\r\ncontent-type:");
  if (type != std::string::npos) {
    // The 15 is the length of the text searched for, line break and colon included. When this is
    // the last header no line break follows, and substr with the huge count then runs to the end.
    const size_t start = lowered.find_first_not_of(' ', type + 15);
    reply.contentType = lowered.substr(start, lowered.find("\r\n", start) - start);
  }
  const size_t timing = lowered.find("\r\nserver-timing:");
  if (timing != std::string::npos) {
    const size_t start = lowered.find_first_not_of(' ', timing + 16);
    // Cut from the original head to keep its case, while the content type above comes out in lower
    // case. Lowering changes no lengths, so positions found in one text fit the other.
    reply.serverTiming = head.substr(start, lowered.find("\r\n", start) - start);
  }
}

uint16_t portOf(const sockaddr_in& a) { return ntohs(a.sin_port); }

}  // namespace

// Gives a connected socket that the caller must close, or -1.
int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  // A generous limit, so that a server that never answers fails the test rather
  // than hanging it.
  timeval limit{60, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Asks the server to close after its answer, so the end of the body is simply the end of the
// stream. A failed connection or an answer that is not HTTP gives a default HttpReply.
HttpReply httpRequest(int port, const std::string& method, const std::string& path,
                      const std::string& body, const std::string& headers) {
  HttpReply reply;
  const int fd = connectTo(port);
  if (fd < 0) return reply;
  // The read goes on whatever this returns, so an answer sent before the whole request was taken
  // can still be seen.
  sendAll(fd, requestText(method, path, body, false, headers));
  std::string raw;
  char buffer[8192];
  for (ssize_t n; (n = receiveSome(fd, buffer, sizeof buffer)) > 0;) raw.append(buffer, size_t(n));
  ::close(fd);

  const size_t headersEnd = raw.find("\r\n\r\n");
  if (raw.rfind("HTTP/1.", 0) != 0 || headersEnd == std::string::npos) return reply;
  std::string lowered;
  readHead(raw.substr(0, headersEnd), reply, lowered);
  reply.body = raw.substr(headersEnd + 4);
  return reply;
}

HttpConnection::HttpConnection(int port) : fd_(connectTo(port)) {}

HttpConnection::~HttpConnection() {
  if (fd_ >= 0) ::close(fd_);
}

// The connection stays open, so the end of the answer has to come from its Content-Length and not
// from the end of the stream.
HttpReply HttpConnection::request(const std::string& method, const std::string& path,
                                  const std::string& body) {
  HttpReply reply;
  if (fd_ < 0) return reply;
  // After a broken exchange nobody knows where the next answer would begin, so the connection is
  // given up for good: later calls return an empty reply at once.
  auto fail = [this] {
    ::close(fd_);
    fd_ = -1;
    return HttpReply{};
  };
  if (!sendAll(fd_, requestText(method, path, body, true))) return fail();
  char buffer[8192];
  auto readMore = [&]() {
    const ssize_t n = receiveSome(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, size_t(n));
    return true;
  };
  size_t headersEnd;
  while ((headersEnd = pending_.find("\r\n\r\n")) == std::string::npos)
    if (!readMore()) return fail();
  if (pending_.rfind("HTTP/1.", 0) != 0) return fail();
  std::string lowered;
  readHead(pending_.substr(0, headersEnd), reply, lowered);
  const size_t length = lowered.find("\r\ncontent-length:");
  if (length == std::string::npos) return fail();  // every answer of the viewer has one
  const size_t size = std::strtoull(lowered.c_str() + length + 17, nullptr, 10);
  // With the head ending at 100 and a size of 20, 124 bytes are needed: the head, the four of the
  // blank line and the body.
  while (pending_.size() < headersEnd + 4 + size)
    if (!readMore()) return fail();
  reply.body = pending_.substr(headersEnd + 4, size);
  pending_.erase(0, headersEnd + 4 + size);
  return reply;
}

// Any failure on the way leaves the status unset by the server, and send and receive then refuse
// to work.
SocketConnection::SocketConnection(int port, const std::string& headers) : fd_(connectTo(port)) {
  if (fd_ < 0) return;
  const std::string request =
      requestHead("GET", "/socket", headers) +
      "Upgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  if (!sendAll(fd_, request)) return;
  char buffer[4096];
  size_t headEnd;
  while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t n = receiveSome(fd_, buffer, sizeof buffer);
    if (n <= 0) return;
    pending_.append(buffer, size_t(n));
  }
  if (pending_.rfind("HTTP/1.", 0) == 0) {
    HttpReply head;
    std::string lowered;
    readHead(pending_.substr(0, headEnd), head, lowered);
    status_ = head.status;
  }
  // Frames can arrive in the same read as the head; they stay in the buffer for receive().
  pending_.erase(0, headEnd + 4);
}

SocketConnection::~SocketConnection() {
  if (fd_ >= 0) ::close(fd_);
}

// A client's frame: final, text, masked (with a fixed mask, which the protocol
// allows a test to choose).
bool SocketConnection::send(const std::string& text) {
  if (fd_ < 0 || status_ != 101) return false;
  std::string frame(1, static_cast<char>(0x81));
  const size_t n = text.size();
  // The length takes one of three forms. Up to 125 it fits in the second byte; 126 there means
  // that two bytes follow, and 127 that eight do, high byte first. A text of 300 gives 0xFE, 0x01,
  // 0x2C. The 0x80 says that a mask follows.
  if (n < 126) {
    frame += static_cast<char>(0x80 | n);
  } else if (n < 65536) {
    frame += static_cast<char>(0x80 | 126);
    frame += static_cast<char>(n >> 8);
    frame += static_cast<char>(n & 0xff);
  } else {
    frame += static_cast<char>(0x80 | 127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((n >> shift) & 0xff);
  }
  const unsigned char mask[4] = {0x12, 0x34, 0x56, 0x78};
  frame.append(reinterpret_cast<const char*>(mask), 4);
  // Each byte is combined with the mask byte of its position modulo 4, so the fifth uses the first
  // again; 'a' (0x61) in front becomes 0x73.
  for (size_t i = 0; i < n; ++i) frame += static_cast<char>(text[i] ^ mask[i % 4]);
  return sendAll(fd_, frame);
}

// Waits for the next text frame and gives its payload. An empty string stands for a closed or
// failed connection as well as for an empty text.
std::string SocketConnection::receive() {
  if (fd_ < 0 || status_ != 101) return {};
  char buffer[8192];
  // Reads until the buffer holds that many bytes, but takes none out, so the parts of a frame can
  // be looked at in turn.
  auto have = [&](size_t size) {
    while (pending_.size() < size) {
      const ssize_t n = receiveSome(fd_, buffer, sizeof buffer);
      if (n <= 0) return false;
      pending_.append(buffer, size_t(n));
    }
    return true;
  };
  for (;;) {
    if (!have(2)) return {};
    // Looks the byte up afresh each time, since a later read may move the buffer. Without the cast
    // a byte above 127 could turn negative and spoil the length.
    const auto byte = [this](size_t i) { return static_cast<unsigned char>(pending_[i]); };
    const int opcode = byte(0) & 0x0f;
    size_t length = byte(1) & 0x7f;
    size_t head = 2;
    if (length == 126) {
      if (!have(4)) return {};
      // The bytes 0x01 and 0x2C give 256 + 44 = 300.
      length = (size_t(byte(2)) << 8) | byte(3);
      head = 4;
    } else if (length == 127) {
      if (!have(10)) return {};
      length = 0;
      for (size_t i = 2; i < 10; ++i) length = (length << 8) | byte(i);
      head = 10;
    }
    if (!have(head + length)) return {};
    std::string payload = pending_.substr(head, length);
    // Taken out before the kind is looked at, so a skipped frame is gone as well and the loop
    // moves on.
    pending_.erase(0, head + length);
    if (opcode == 0x1) return payload;
    if (opcode == 0x8) return {};  // closed
    // pings and the like: the next frame
  }
}

// Works only while the server runs in this same process: its end of the connection is then one of
// the process's own descriptors, the one whose peer is this client's local address and port. Gives
// 1 or 0 for the option on or off, and -1 if that end is not found.
int serverEndNoDelay(const HttpConnection& connection) {
  sockaddr_in mine{};
  socklen_t size = sizeof mine;
  if (!connection.connected() ||
      ::getsockname(connection.socket(), reinterpret_cast<sockaddr*>(&mine), &size) != 0)
    return -1;
  DIR* fds = ::opendir("/proc/self/fd");
  if (!fds) return -1;
  int found = -1;
  while (dirent* entry = ::readdir(fds)) {
    const int fd = std::atoi(entry->d_name);
    struct stat info {};
    // Passes over "." and "..", the client's own end and whatever is not a socket.
    if (entry->d_name[0] == '.' || fd == connection.socket() || ::fstat(fd, &info) != 0 ||
        !S_ISSOCK(info.st_mode))
      continue;
    sockaddr_in peer{};
    // The size is both input and output, so it is set again before each call that uses it.
    size = sizeof peer;
    // A listening socket has no peer and drops out here.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
        peer.sin_family != AF_INET || portOf(peer) != portOf(mine) ||
        peer.sin_addr.s_addr != mine.sin_addr.s_addr)
      continue;
    int value = 0;
    size = sizeof value;
    // Any value other than 0 means on, so it is reduced to 1.
    if (::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, &size) == 0) found = value != 0;
  }
  ::closedir(fds);
  return found;
}

}  // namespace halodeck::test
