// Which requests the viewer takes: those of its own page, or of programs that are
// not browsers. Web pages of other sites may make the browser send requests to it,
// and open its socket, but a browser names the page's origin when it does; and a
// page may reach it under a host name of its own that resolves to this machine.
#pragma once

#include <optional>
#include <string>

namespace halodeck::viewer {

// Why a request with these Host and Origin headers (null: not sent) is refused by
// the viewer listening on `port`; nothing when it is taken. Taken: a Host of
// 127.0.0.1, localhost or [::1] (any port), and no Origin or the origin of the
// viewer's own page, "http://" one of those names ":port".
std::optional<std::string> refusedOrigin(const char* host, const char* origin, int port);

}  // namespace halodeck::viewer
