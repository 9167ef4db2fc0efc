// The viewer's socket, on which the page makes its calls: each answered in turn
// with its id and the answer HTTP would give, a malformed one with its error on a
// socket that stays open; the page's view of the state, which draws the picture
// the whole state draws; and the refusal of requests that other sites' pages make.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HttpClient.h"
#include "TestViewer.h"

namespace {

using halodeck::test::HttpReply;
using halodeck::test::httpRequest;
using halodeck::test::SocketConnection;
using halodeck::test::Viewer;
using nlohmann::json;

json call(SocketConnection& socket, const json& message) {
  EXPECT_TRUE(socket.send(message.dump()));
  const std::string reply = socket.receive();
  EXPECT_TRUE(json::accept(reply)) << reply;
  return json::accept(reply) ? json::parse(reply) : json();
}

std::string composed(const json& picture) {
  std::string svg = picture["open"];
  for (const json& w : picture["windows"]) svg += w["svg"].get<std::string>();
  return svg + picture["cursor"].get<std::string>() + picture["close"].get<std::string>();
}

TEST(ViewerSocket, AGestureOnTheSocketRunsTheIconAndEachAnswerComesWithItsCallsId) {
  Viewer viewer;
  SocketConnection socket(viewer.port());
  ASSERT_EQ(socket.status(), 101);
  struct Step {
    const char* type;
    int x;
    double t;
  };
  const Step steps[] = {{"press", 500, 100.0},
                        {"hold", 500, 100.1},
                        {"drag", 520, 100.2},
                        {"drag", 540, 100.3},
                        {"release", 540, 100.4}};
  size_t have = 0;  // trace entries the caller has
  json state;
  int id = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.type);
    viewer.now = step.t;
    const json body{{"type", step.type}, {"x", step.x}, {"y", 400}, {"button", "left"}};
    const json reply =
        call(socket,
             {{"id", ++id}, {"path", "/event"}, {"since", have}, {"view", "page"}, {"body", body}});
    EXPECT_EQ(reply["id"], id);
    ASSERT_EQ(reply["status"], 200) << reply;
    EXPECT_TRUE(reply["sim"].is_number());
    state = reply["answer"];
    // Only the entries after those the caller has, and none of what the page does
    // not draw from.
    EXPECT_EQ(state["traceFrom"], have);
    have = state["traceLength"];
    EXPECT_FALSE(state.contains("windows"));
    EXPECT_FALSE(state.contains("svg"));
  }
  ASSERT_FALSE(state["undo"].empty());
  EXPECT_EQ(state["undo"].back(), "OVKDemo_Run cube");
  EXPECT_EQ(
      state["output"].get<std::string>().substr(state["output"].get<std::string>().size() - 9),
      "ran cube\n");

  // Two calls sent at once are answered in the order sent; the page's picture, in
  // its parts, is the whole state's picture.
  ASSERT_TRUE(socket.send(R"({"id": "first", "path": "/state", "view": "page"})"));
  ASSERT_TRUE(socket.send(R"({"id": "second", "path": "/state"})"));
  const json first = json::parse(socket.receive());
  const json second = json::parse(socket.receive());
  EXPECT_EQ(first["id"], "first");
  EXPECT_EQ(second["id"], "second");
  const json full = second["answer"];
  EXPECT_EQ(first["answer"]["picture"], full["picture"]);
  EXPECT_EQ(composed(full["picture"]), full["svg"]);
  EXPECT_TRUE(full["windows"].is_array());
  EXPECT_EQ(json::parse(viewer.get("/state?view=page").body)["picture"], full["picture"]);
}

TEST(ViewerSocket, AMalformedCallIsAnsweredWithItsErrorAndTheSocketStaysOpen) {
  Viewer viewer;
  viewer.event("press", 500, 400, 100.0);
  const std::string before = viewer.get("/state").body;
  SocketConnection socket(viewer.port());
  ASSERT_EQ(socket.status(), 101);
  struct Row {
    const char* message;
    json id;
    int status;
    const char* error;  // the start of the message
  };
  const Row rows[] = {
      {"not json", nullptr, 400, "the message is not JSON"},
      {"[1, 2]", nullptr, 400, "a message must be a JSON object"},
      {R"({"id": 1})", 1, 400, "a message needs a \"path\""},
      {R"({"id": 2, "path": "/nothing"})", 2, 404, "no such resource: /nothing"},
      {R"({"id": 3, "path": "/event", "body": {}})", 3, 400, "an event needs \"type\""},
      {R"({"id": 4, "path": "/event", "body": "press"})", 4, 400, "the body must be a JSON object"},
      {R"({"id": 5, "path": "/state", "since": "abc"})", 5, 400, "\"since\" must be a count"},
      {R"({"id": 6, "path": "/state", "since": 1.5})", 6, 400,
       "\"since\" must be a string or a count, got 1.5"},
      {R"({"id": 7, "path": "/state", "view": "all"})", 7, 400, "\"view\" must be \"page\""},
      {R"({"id": 8, "path": "/delay", "body": {"delay": -1}})", 8, 400, "\"delay\" must be"},
  };
  // Deeply nested JSON, as a body and as the whole message.
  const std::string nested = std::string(20000, '[') + std::string(20000, ']');
  const std::string deepBody = R"({"id": 10, "path": "/event", "body": )" + nested + "}";
  std::vector<Row> table(std::begin(rows), std::end(rows));
  table.push_back({deepBody.c_str(), nullptr, 400, "the message nests deeper than 32 levels"});
  table.push_back({nested.c_str(), nullptr, 400, "the message nests deeper than 32 levels"});
  for (const Row& row : table) {
    SCOPED_TRACE(std::string(row.message).substr(0, 80));
    ASSERT_TRUE(socket.send(row.message));
    json reply = json::parse(socket.receive());
    EXPECT_EQ(reply["id"], row.id);
    EXPECT_EQ(reply["status"], row.status);
    const json message = reply["answer"]["error"];
    const std::string error = message.is_string() ? message.get<std::string>() : message.dump();
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
  }
  EXPECT_EQ(viewer.get("/state").body, before);
  const json reply = call(socket, {{"id", 9}, {"path", "/state"}});
  EXPECT_EQ(reply["status"], 200);
}

// A site's page in the user's browser may send requests to the viewer and open its
// socket; they carry the page's origin, or a host name of the site's.
TEST(ViewerSocket, RequestsAndSocketsFromOtherSitesPagesAreRefused) {
  Viewer viewer;
  const std::string port = std::to_string(viewer.port());
  struct Row {
    std::string headers;
    bool refused;
  };
  const Row rows[] = {
      {"Origin: http://attacker.example\r\n", true},
      {"Origin: http://127.0.0.1:1\r\n", true},  // another server of this machine
      {"Origin: https://127.0.0.1:" + port + "\r\n", true},
      {"Origin: null\r\n", true},
      {"Host: attacker.example:" + port + "\r\n", true},
      {"Host: 127.0.0.1.attacker.example\r\n", true},
      {"", false},
      {"Origin: http://127.0.0.1:" + port + "\r\n", false},
      {"Origin: http://localhost:" + port + "\r\n", false},
      {"Host: localhost:" + port + "\r\n", false},
  };
  const std::string before = viewer.get("/state").body;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.headers);
    const HttpReply press = httpRequest(viewer.port(), "POST", "/event",
                                        R"({"type":"press","x":500,"y":400,"button":"left"})",
                                        row.headers);
    const HttpReply release = httpRequest(viewer.port(), "POST", "/event",
                                          R"({"type":"release","x":500,"y":400,"button":"left"})",
                                          row.headers);
    SocketConnection socket(viewer.port(), row.headers);
    if (row.refused) {
      EXPECT_EQ(press.status, 403);
      EXPECT_EQ(release.status, 403);
      EXPECT_TRUE(json::parse(press.body).contains("error")) << press.body;
      EXPECT_NE(socket.status(), 101);
      EXPECT_EQ(viewer.get("/state").body, before);
    } else {
      EXPECT_EQ(press.status, 200) << press.body;
      EXPECT_EQ(release.status, 200) << release.body;
      EXPECT_EQ(socket.status(), 101);
    }
  }
}

}  // namespace
