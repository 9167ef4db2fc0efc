// A minimal HTTP/1.1 client for the tests, to 127.0.0.1: one request per
// connection, read until the server closes it, or many requests on one kept-alive
// connection; and a minimal client of the viewer's socket.
#pragma once

#include <string>

namespace halodeck::test {

struct HttpReply {
  int status = 0;  // 0: no answer
  std::string contentType;
  std::string serverTiming;  // the Server-Timing header, as sent
  std::string body;
};

// `headers`: more header lines, each ending in "\r\n"; a "Host:" line among them
// stands for the usual one.
// A TCP connection to the viewer on the loopback address (with a 60 s limit on each
// read and write, so a server that never answers fails a test rather than hangs
// it), or -1.
int connectTo(int port);

HttpReply httpRequest(int port, const std::string& method, const std::string& path,
                      const std::string& body = "", const std::string& headers = "");

// One connection kept alive: each answer is read to its Content-Length and the
// connection stays open for the next request.
class HttpConnection {
 public:
  explicit HttpConnection(int port);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  int socket() const { return fd_; }
  // Status 0 when there is no answer; the connection is closed then.
  HttpReply request(const std::string& method, const std::string& path,
                    const std::string& body = "");

 private:
  int fd_ = -1;
  std::string pending_;  // bytes read past the last answer
};

// A WebSocket to the viewer's /socket: text messages each way, one frame each.
class SocketConnection {
 public:
  // `headers` as for httpRequest.
  explicit SocketConnection(int port, const std::string& headers = "");
  ~SocketConnection();
  SocketConnection(const SocketConnection&) = delete;
  SocketConnection& operator=(const SocketConnection&) = delete;

  // The status of the server's answer to the opening request (101: open), 0 for none.
  int status() const { return status_; }
  bool send(const std::string& text);
  // The next text message; empty when the socket closed or broke.
  std::string receive();

 private:
  int fd_ = -1;
  int status_ = 0;
  std::string pending_;
};

// The value of TCP_NODELAY on the server's end of a connection this process opened
// to a server in this process (found among the process's own sockets as the one
// whose peer is the connection's local end); -1 when it is not found.
int serverEndNoDelay(const HttpConnection& connection);

}  // namespace halodeck::test
