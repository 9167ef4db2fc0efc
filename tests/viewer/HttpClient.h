// A minimal HTTP/1.1 client for the tests: one request per connection to
// 127.0.0.1, read until the server closes it.
#pragma once

#include <string>

namespace halodeck::test {

struct HttpReply {
  int status = 0;  // 0: no answer
  std::string contentType;
  std::string body;
};

HttpReply httpRequest(int port, const std::string& method, const std::string& path,
                      const std::string& body = "");

}  // namespace halodeck::test
