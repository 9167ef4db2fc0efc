// The only file that sees the HTTP library: routes requests to the Session.
#include "viewer/Server.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <ostream>
#include <thread>

#include "viewer/Page.h"
#include "viewer/Session.h"

namespace halodeck::viewer {

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr size_t kMaxBody = 64 * 1024;

void answer(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  res.set_header("Cache-Control", "no-store");
  // The simulator's own time on the request, for the page's timing figures.
  if (reply.micros >= 0) {
    char timing[64];
    std::snprintf(timing, sizeof timing, "sim;dur=%.3f", reply.micros / 1000.0);
    res.set_header("Server-Timing", timing);
  }
  // With the plain "application/json" the library compresses every answer for a
  // browser (brotli at its highest quality: some 20 ms for a state); answers go to
  // this machine only, where sending them as they are is fastest. The charset
  // parameter says what the body is and keeps the library from compressing it.
  res.set_content(reply.body, "application/json; charset=utf-8");
}

void error(httplib::Response& res, int status, const std::string& message) {
  const nlohmann::json body{{"error", message}};
  answer(res, {status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
}

}  // namespace

int serveViewer(const ViewerOptions& options) {
  SessionOptions sessionOptions;
  sessionOptions.menus = options.menus;
  sessionOptions.plugin = options.plugin;
  sessionOptions.prepare = options.prepare;
  sessionOptions.clock = options.clock;
  sessionOptions.check = options.check;
  sessionOptions.iconFolders = options.iconFolders;
  sessionOptions.imagePath = options.imagePath;
  if (options.log) {
    std::ostream* log = options.log;
    sessionOptions.report = [log](const std::string& line) { *log << line << "\n" << std::flush; };
  }
  Session session(std::move(sessionOptions));

  httplib::Server server;
  server.set_payload_max_length(kMaxBody);
  // An answer goes out as the library writes it, in a header part and a body part.
  // With Nagle's algorithm the second part waits for the acknowledgement of the
  // first, which a client on a kept-alive connection delays by up to 40 ms; every
  // answer of a pointer event would wait that long. The listening socket gets the
  // option and the connections it accepts inherit it.
  server.set_tcp_nodelay(true);
  // The page sends all its requests on one or two connections; the library's default
  // closes a connection after five requests, and a fresh one costs a handshake.
  server.set_keep_alive_max_count(100000);
  // The library's default also shares the port with any other server bound to it
  // (SO_REUSEPORT); a second viewer on the same port must fail instead.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kPageHtml, "text/html; charset=utf-8");
  });
  server.Get("/viewer.js", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kPageScript, "text/javascript; charset=utf-8");
  });
  server.Get("/viewer.css", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kPageStyle, "text/css; charset=utf-8");
  });
  server.Get("/state", [&session](const httplib::Request& req, httplib::Response& res) {
    answer(res, session.state(req.get_param_value("since")));
  });
  server.Post("/event", [&session](const httplib::Request& req, httplib::Response& res) {
    answer(res, session.event(req.body, req.get_param_value("since")));
  });
  server.Post("/delay", [&session](const httplib::Request& req, httplib::Response& res) {
    answer(res, session.delay(req.body, req.get_param_value("since")));
  });
  server.Post("/reload", [&session](const httplib::Request&, httplib::Response& res) {
    answer(res, session.reload());
  });
  // Unknown paths, wrong methods, bodies over the limit: a JSON message with the
  // library's status, unless a handler already wrote one.
  server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;
    const int status = res.status;
    if (status == 404) error(res, 404, "no such resource: " + req.method + " " + req.path);
    else error(res, status, "the request was refused (status " + std::to_string(status) + ")");
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                  std::exception_ptr) { error(res, 500, "internal error"); });

  int port = -1;
  if (options.port == 0) port = server.bind_to_any_port(kHost);
  else if (server.bind_to_port(kHost, options.port)) port = options.port;
  if (port <= 0) {
    if (options.log)
      *options.log << "cannot listen on " << kHost << ":" << options.port
                   << " (is the port in use?)\n";
    return 1;
  }

  std::atomic<bool> listenEnded{false};
  std::atomic<bool> stopped{false};
  if (options.onListening) {
    options.onListening(port, [&server, &listenEnded, &stopped] {
      stopped = true;
      // A stop that comes before the accept loop has started would be lost.
      while (!server.is_running() && !listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      server.stop();
    });
  }
  const bool ok = server.listen_after_bind();
  listenEnded = true;
  return ok || stopped ? 0 : 1;
}

}  // namespace halodeck::viewer
