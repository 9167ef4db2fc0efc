#include "viewer/Origin.h"

namespace halodeck::viewer {

namespace {

bool isLocalHost(const std::string& name) {
  return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

// The name of "name" or "name:port"
std::string hostName(const std::string& host) {
  const size_t colon = host.rfind(':');
  if (colon == std::string::npos || host.find(']', colon) != std::string::npos) return host;
  return host.substr(0, colon);
}

}  // namespace

std::optional<std::string> refusedOrigin(const char* host, const char* origin, int port) {
  if (host && !isLocalHost(hostName(host)))
    return std::string("requests must be addressed to 127.0.0.1, not to \"") + host + "\"";
  if (origin) {
    const std::string own = ":" + std::to_string(port);
    const std::string o = origin;
    const std::string scheme = "http://";
    const bool ours = o.rfind(scheme, 0) == 0 && o.size() > scheme.size() + own.size() &&
                      o.compare(o.size() - own.size(), own.size(), own) == 0 &&
                      isLocalHost(o.substr(scheme.size(), o.size() - own.size() - scheme.size()));
    if (!ours) return "requests from the page of another site (" + o + ") are refused";
  }
  return std::nullopt;
}

}  // namespace halodeck::viewer
