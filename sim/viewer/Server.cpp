// The only file that sees the HTTP library (civetweb): routes requests, and the
// page's messages on its socket, to the Session.
#include "viewer/Server.h"

#include <civetweb.h>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "viewer/ClientJson.h"
#include "viewer/Gate.h"
#include "viewer/Origin.h"
#include "viewer/Page.h"
#include "viewer/Session.h"
#include "viewer/SessionThread.h"
#include "viewer/TrialLoad.h"

namespace halodeck::viewer {

namespace {

using nlohmann::json;

constexpr const char* kHost = "127.0.0.1";
constexpr size_t kMaxBody = 64 * 1024;

// One request, over HTTP or as a message on the page's socket.
struct Call {
  std::string method;  // "GET" or "POST"
  std::string path;
  std::string since;  // the query's values; empty when not given
  std::string view;
  std::string body;
  // A socket message's "body", as the message was read; null: `body` holds it.
  const json* bodyValue = nullptr;
};

struct Server {
  Session& session;
  SessionThread& thread;
  std::vector<std::string> trialLoad;
  double trialSeconds = 30;
  std::ostream* log = nullptr;  // where a refused reload is told, with the problems
  int port = 0;
};

// The answer to a call of the Session's; nothing when there is no such resource.
// Runs on the session thread.
std::optional<Reply> answerCall(Session& session, const Call& call) {
  if (call.method == "GET" && call.path == "/state") return session.state(call.since, call.view);
  if (call.method != "POST") return std::nullopt;
  const Body body = call.bodyValue ? Body(*call.bodyValue) : Body(call.body);
  if (call.path == "/event") return session.event(body, call.since, call.view);
  if (call.path == "/delay") return session.delay(body, call.since, call.view);
  if (call.path == "/control") return session.control(body, call.since, call.view);
  if (call.path == "/reload") return session.reload(call.view);
  return std::nullopt;
}

// The call's answer, worked out on the session thread. A reload first loads the
// scripts in a child process, on the caller's thread, while the session thread
// goes on answering the others with the old simulator; only a load that ended
// there runs in the session, so that it cannot hold the other clients long.
std::optional<Reply> dispatch(Server& server, const Call& call) {
  if (call.method == "POST" && call.path == "/reload") {
    if (const std::optional<std::string> why = trialLoad(server.trialLoad, server.trialSeconds)) {
      const std::string error =
          "the menu scripts were not reloaded, the menus stay as they were: " + *why;
      if (server.log) *server.log << error << "\n" << std::flush;
      return Reply{409, errorJson(error)};
    }
  }
  std::optional<Reply> reply;
  server.thread.run([&] { reply = answerCall(server.session, call); });
  return reply;
}

// ---- HTTP

// A value of the query string, decoded; empty when not there.
std::string queryValue(const char* query, const char* name) {
  if (!query) return {};
  const size_t length = std::strlen(query);
  std::string value(length + 1, '\0');
  const int n = mg_get_var(query, length, name, value.data(), value.size());
  if (n < 0) return {};
  value.resize(static_cast<size_t>(n));
  return value;
}

void send(mg_connection* conn, int status, const char* type, const std::string& body,
          double micros = -1, bool document = false) {
  mg_response_header_start(conn, status);
  mg_response_header_add(conn, "Content-Type", type, -1);
  // The page in a process of its own, which nothing of another site's can load into:
  // the browser then gives its clock in microseconds rather than tenths of a
  // millisecond, and the page's timing figures mean what they say.
  if (document) {
    mg_response_header_add(conn, "Cross-Origin-Opener-Policy", "same-origin", -1);
    mg_response_header_add(conn, "Cross-Origin-Embedder-Policy", "require-corp", -1);
  }
  mg_response_header_add(conn, "Content-Length", std::to_string(body.size()).c_str(), -1);
  mg_response_header_add(conn, "Cache-Control", "no-store", -1);
  // The simulator's own time on the request, for the page's timing figures.
  if (micros >= 0) {
    char timing[64];
    std::snprintf(timing, sizeof timing, "sim;dur=%.3f", micros / 1000.0);
    mg_response_header_add(conn, "Server-Timing", timing, -1);
  }
  mg_response_header_send(conn);
  mg_write(conn, body.data(), body.size());
}

int sendJson(mg_connection* conn, const Reply& reply) {
  send(conn, reply.status, "application/json; charset=utf-8", reply.body, reply.micros);
  return reply.status;
}

int sendError(mg_connection* conn, int status, const std::string& message) {
  return sendJson(conn, {status, errorJson(message)});
}

// The request's body, at most kMaxBody bytes; false when it is longer.
bool readBody(mg_connection* conn, const mg_request_info& request, std::string& body) {
  if (request.content_length > static_cast<long long>(kMaxBody)) return false;
  char buffer[8192];
  for (;;) {
    const int n = mg_read(conn, buffer, sizeof buffer);
    if (n <= 0) return true;
    if (body.size() + static_cast<size_t>(n) > kMaxBody) return false;
    body.append(buffer, static_cast<size_t>(n));
  }
}

// A request (or socket) made by another site's page: why it is refused.
std::optional<std::string> refusedRequest(const mg_connection* conn, int port) {
  return refusedOrigin(mg_get_header(conn, "Host"), mg_get_header(conn, "Origin"), port);
}

int handleHttp(mg_connection* conn, void* data) {
  Server& server = *static_cast<Server*>(data);
  const mg_request_info& request = *mg_get_request_info(conn);
  const std::string method = request.request_method ? request.request_method : "";
  const std::string path = request.local_uri ? request.local_uri : "";
  try {
    if (const std::optional<std::string> why = refusedRequest(conn, server.port))
      return sendError(conn, 403, *why);
    if (method == "GET") {
      if (path == "/") {
        send(conn, 200, "text/html; charset=utf-8", kPageHtml, -1, true);
        return 200;
      }
      if (path == "/viewer.js") {
        send(conn, 200, "text/javascript; charset=utf-8", kPageScript);
        return 200;
      }
      if (path == "/viewer.css") {
        send(conn, 200, "text/css; charset=utf-8", kPageStyle);
        return 200;
      }
    }
    Call call{method,
              path,
              queryValue(request.query_string, "since"),
              queryValue(request.query_string, "view"),
              {}};
    if (!readBody(conn, request, call.body))
      return sendError(conn, 413,
                       "the request's body is longer than " + std::to_string(kMaxBody) + " bytes");
    const std::optional<Reply> reply = dispatch(server, call);
    if (reply) return sendJson(conn, *reply);
    return sendError(conn, 404, "no such resource: " + method + " " + path);
  } catch (const std::exception&) {
    return sendError(conn, 500, "internal error");
  }
}

// ---- the page's socket
//
// Each message is a call, {"id": any, "path": "/event", "since": N, "view": "page",
// "body": {...}} ("path" as over HTTP: "/state" is a GET, the others POSTs; all but
// "path" may be left out), answered by {"id": the same, "status": N, "sim": ms,
// "answer": the answer's JSON}, in the order the calls came.

std::string socketAnswer(const json& id, const Reply& reply) {
  char sim[64];
  std::snprintf(sim, sizeof sim, "%.3f", reply.micros < 0 ? 0.0 : reply.micros / 1000.0);
  return "{\"id\":" + jsonText(id) + ",\"status\":" + std::to_string(reply.status) +
         ",\"sim\":" + sim + ",\"answer\":" + reply.body + "}";
}

// A call's query value from its message: a string as it is, a count as its digits.
bool messageValue(const json& message, const char* name, std::string& out, std::string& error) {
  const auto it = message.find(name);
  if (it == message.end() || it->is_null()) return true;
  if (it->is_string()) out = it->get<std::string>();
  else if (it->is_number_unsigned()) out = std::to_string(it->get<unsigned long long>());
  else if (it->is_number_integer()) out = std::to_string(it->get<long long>());
  else {
    error = std::string("\"") + name + "\" must be a string or a count, got " + jsonText(*it);
    return false;
  }
  return true;
}

std::string answerMessage(Server& server, const char* data, size_t length) {
  std::string why;
  const std::optional<json> parsed = parseClientJson(data, data + length, why);
  if (!parsed) return socketAnswer(nullptr, {400, errorJson("the message " + why)});
  const json& message = *parsed;
  if (!message.is_object())
    return socketAnswer(nullptr, {400, errorJson("a message must be a JSON object")});
  const json id = message.value("id", json());
  const auto path = message.find("path");
  if (path == message.end() || !path->is_string())
    return socketAnswer(id, {400, errorJson("a message needs a \"path\", such as \"/event\"")});
  Call call;
  call.path = path->get<std::string>();
  call.method = call.path == "/state" ? "GET" : "POST";
  std::string error;
  if (!messageValue(message, "since", call.since, error) ||
      !messageValue(message, "view", call.view, error))
    return socketAnswer(id, {400, errorJson(error)});
  if (const auto body = message.find("body"); body != message.end()) call.bodyValue = &*body;
  if (std::optional<Reply> reply = dispatch(server, call)) return socketAnswer(id, *reply);
  return socketAnswer(id, {404, errorJson("no such resource: " + call.path)});
}

int acceptSocket(const mg_connection* conn, void* data) {
  const Server& server = *static_cast<Server*>(data);
  return refusedRequest(conn, server.port) ? 1 : 0;  // 1 closes it
}

int handleSocketMessage(mg_connection* conn, int bits, char* data, size_t length, void* cbdata) {
  Server& server = *static_cast<Server*>(cbdata);
  const int opcode = bits & 0x0f;
  if (opcode == MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE) return 0;
  if (opcode != MG_WEBSOCKET_OPCODE_TEXT && opcode != MG_WEBSOCKET_OPCODE_BINARY) return 1;
  std::string answer;
  try {
    if (!(bits & 0x80) || length > kMaxBody)
      answer =
          socketAnswer(nullptr, {413, errorJson("a message must come in one frame of at most " +
                                                std::to_string(kMaxBody) + " bytes")});
    else answer = answerMessage(server, data, length);
  } catch (const std::exception&) {
    answer = socketAnswer(nullptr, {500, errorJson("internal error")});
  }
  return mg_websocket_write(conn, MG_WEBSOCKET_OPCODE_TEXT, answer.data(), answer.size()) > 0 ? 1
                                                                                              : 0;
}

// The library's accept loop looks at its stop flag only when a connection comes or
// every two seconds: while the stop waits for it, connections are made to wake it,
// so that a stop takes milliseconds.
void stopServer(mg_context* context, int port) {
  std::atomic<bool> done{false};
  std::thread stopper([context, &done] {
    mg_stop(context);
    done = true;
  });
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  while (!done) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0) {
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
      ::close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  stopper.join();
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
  SessionThread sessionThread;
  Server server{session, sessionThread, options.trialLoad, options.trialSeconds, options.log};

  // Clients reach the library through the gate, which listens on the port asked
  // for; the library itself listens on a loopback port of its own.
  Gate gate;
  std::string why;
  if (!gate.listen(options.port, why)) {
    if (options.log)
      *options.log << "cannot listen on " << kHost << ":" << options.port
                   << " (is the port in use?)\n";
    return 1;
  }
  mg_init_library(0);
  const std::string listen = std::string(kHost) + ":0";
  const char* settings[] = {
      "listening_ports", listen.c_str(),
      // An answer goes out in a header part and a body part. With Nagle's algorithm
      // the second waits for the acknowledgement of the first, which a client on a
      // kept-alive connection delays by up to 40 ms: every answer would wait that
      // long.
      "tcp_nodelay", "1",
      // The page keeps a connection (and its socket) for all its requests; a fresh
      // one costs a handshake. A connection idle that long between two requests is
      // closed, and a request must have come whole within request_timeout_ms: a
      // client that opens a connection and sends nothing, or a byte at a time,
      // gives its thread back within seconds.
      "enable_keep_alive", "yes", "keep_alive_timeout_ms", "5000", "request_timeout_ms", "3000",
      // An idle socket is kept open by pings, which the browser answers itself.
      "enable_websocket_ping_pong", "yes", "websocket_timeout_ms", "20000",
      // Each open connection holds a thread: a few for each page, and the tests'
      // clients.
      "num_threads", "64", nullptr};
  mg_callbacks callbacks{};
  // The library's own complaints (a client gone mid-answer) are not the user's.
  callbacks.log_message = [](const mg_connection*, const char*) { return 1; };
  mg_context* context = mg_start(&callbacks, nullptr, settings);
  if (!context) {
    if (options.log)
      *options.log << "cannot listen on " << kHost << ":" << options.port
                   << " (is the port in use?)\n";
    mg_exit_library();
    return 1;
  }
  mg_server_port ports[1];
  if (mg_get_server_ports(context, 1, ports) < 1) {
    mg_stop(context);
    mg_exit_library();
    return 1;
  }
  const int libraryPort = ports[0].port;
  // Requests name the gate's port as their host.
  server.port = gate.port();
  mg_set_request_handler(context, "**", handleHttp, &server);
  mg_set_websocket_handler(context, "/socket", acceptSocket, nullptr, handleSocketMessage, nullptr,
                           &server);

  std::mutex mutex;
  std::condition_variable stopping;
  bool stopped = false;
  gate.start(libraryPort);
  if (options.onListening) {
    options.onListening(server.port, [&] {
      const std::lock_guard<std::mutex> lock(mutex);
      stopped = true;
      stopping.notify_all();
    });
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    stopping.wait(lock, [&] { return stopped; });
  }
  // The gate closes every client's connection first, so that none of the library's
  // threads waits on a client while it stops.
  gate.stop();
  stopServer(context, libraryPort);
  mg_exit_library();
  return 0;
}

}  // namespace halodeck::viewer
