// The viewer's server over HTTP, started in this process on a free port with the
// example menus and a clock that the test sets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include <pthread.h>
#include <signal.h>

#include "HttpClient.h"
#include "TempDir.h"
#include "TestViewer.h"
#include "TextFiles.h"

namespace {

namespace fs = std::filesystem;
using halodeck::test::HttpReply;
using halodeck::test::httpRequest;
using halodeck::test::kExampleMenus;
using halodeck::test::readText;
using halodeck::test::TempDir;
using halodeck::test::Viewer;
using halodeck::test::writeText;
using nlohmann::json;

const json* windowNamed(const json& state, const std::string& name) {
  for (const json& w : state["windows"])
    if (w["name"] == name) return &w;
  return nullptr;
}

bool onScreen(const json& state, const std::string& name) {
  const json* w = windowNamed(state, name);
  return w && (*w)["onScreen"].get<bool>();
}

// The visible icon button of a window: the icon of the menu on show in that slot.
json visibleIcon(const json& state, const std::string& window) {
  if (const json* w = windowNamed(state, window))
    for (const json& c : (*w)["controls"])
      if (c["type"] == "iconTextButton" && c["visible"].get<bool>()) return c;
  return json();
}

std::string controlField(const json& state, const std::string& name, const char* field) {
  for (const json& w : state["windows"])
    for (const json& c : w["controls"])
      if (c["name"] == name) {
        const json value = c.value(field, json());
        return value.is_string() ? value.get<std::string>() : value.dump();
      }
  return "";
}

std::vector<std::string> ringWindows() {
  std::vector<std::string> names{"OVKActiveWindow", "InfoTextWindow", "OVKEditWheelWindow"};
  for (int slot = 0; slot < 8; ++slot)
    names.push_back("OVK_ContainerWindow" + std::to_string(slot));
  return names;
}

TEST(ViewerServer, ServesThePageWithItsScriptAndStyle) {
  Viewer viewer;
  ASSERT_NE(viewer.port(), 0);
  const HttpReply page = viewer.get("/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.contentType.rfind("text/html", 0), 0u) << page.contentType;
  EXPECT_NE(page.body.find("id=\"viewport\""), std::string::npos);
  EXPECT_NE(page.body.find("/viewer.js"), std::string::npos);
  EXPECT_NE(viewer.get("/viewer.js").body.find("'/event'"), std::string::npos);
  EXPECT_EQ(viewer.get("/viewer.css").status, 200);
  EXPECT_EQ(viewer.get("/nothing-here").status, 404);
}

TEST(ViewerServer, MalformedRequestsGet400AndChangeNothing) {
  Viewer viewer;
  viewer.event("press", 500, 400, 100.0);
  viewer.event("hold", 500, 400, 100.1);
  const std::string before = viewer.get("/state").body;
  ASSERT_FALSE(before.empty());

  const std::vector<std::string> badEvents = {
      "",
      "not json",
      "{\"type\": \"press\"",
      "[\"press\", 1, 2]",
      "\xff\xfe",
      std::string(30000, '[') + std::string(30000, ']'),
      R"({"type": "drag", "y": 2, "button": "left", "x": )" + std::string(30000, '[') +
          std::string(30000, ']') + "}",
      R"({"type": "fly", "x": 1, "y": 2, "button": "left"})",
      R"({"type": 7, "x": 1, "y": 2, "button": "left"})",
      R"({"type": "drag", "x": 1.5, "y": 2, "button": "left"})",
      R"({"type": "drag", "x": 1, "y": 2.0, "button": "left"})",
      R"({"type": "drag", "x": "1", "y": 2, "button": "left"})",
      R"({"type": "drag", "y": 2, "button": "left"})",
      R"({"type": "drag", "x": 99999999999, "y": 2, "button": "left"})",
      R"({"type": "drag", "x": -18446744073709551615, "y": 2, "button": "left"})",
      R"({"type": "drag", "x": 1e400, "y": 2, "button": "left"})",
      R"({"type": "release", "x": 1, "y": 2, "button": "right"})",
      R"({"type": "release", "x": 1, "y": 2})",
      R"({"type": "release", "x": 1, "y": 2, "button": 0})",
  };
  for (const std::string& body : badEvents) {
    SCOPED_TRACE(body.substr(0, 80));
    const HttpReply reply = viewer.post("/event", body);
    EXPECT_EQ(reply.status, 400) << body.substr(0, 80);
    // {"error": "a message"}
    EXPECT_EQ(reply.body.rfind("{\"error\":\"", 0), 0u) << reply.body;
    EXPECT_GT(reply.body.size(), std::string("{\"error\":\"\"}").size()) << reply.body;
    EXPECT_TRUE(json::accept(reply.body)) << reply.body;
  }
  for (const char* body : {"{}", "{\"delay\": \"abc\"}", "{\"delay\": -1}", "3"}) {
    EXPECT_EQ(viewer.post("/delay", body).status, 400) << body;
  }
  EXPECT_EQ(viewer.get("/state?since=abc").status, 400);
  EXPECT_EQ(viewer.post("/event?since=-1", R"({"type":"hold","x":1,"y":2,"button":"left"})").status,
            400);
  EXPECT_EQ(viewer.get("/state").body, before);

  // The server still answers a good request.
  viewer.event("release", 500, 400, 100.2);
}

TEST(ViewerServer, APressHoldDragReleaseRunsTheSlotsCommand) {
  Viewer viewer;
  json s = viewer.event("press", 500, 400, 100.0);
  EXPECT_FALSE(onScreen(s, "OVK_ContainerWindow2"));
  s = viewer.event("hold", 500, 400, 100.1);
  ASSERT_TRUE(onScreen(s, "OVK_ContainerWindow2"));  // the ring is laid out
  const json icon = visibleIcon(s, "OVK_ContainerWindow2");
  ASSERT_TRUE(icon.is_object());
  viewer.event("drag", 520, 400, 100.2);  // the first drag of a press is only noted
  s = viewer.event("drag", 540, 400, 100.3);
  EXPECT_TRUE(onScreen(s, "OVKActiveWindow"));
  EXPECT_TRUE(onScreen(s, "InfoTextWindow"));
  EXPECT_EQ(controlField(s, "InfoTextWindowTextButton", "overlayLabel"), icon["label"]);
  const std::string outputBefore = s["output"];

  s = viewer.event("release", 540, 400, 100.4);
  ASSERT_FALSE(s["undo"].empty());
  EXPECT_EQ(s["undo"].back(), icon["command"]);
  ASSERT_FALSE(s["recentCommands"].empty());
  EXPECT_EQ(s["recentCommands"].back()["label"], "OVK");
  // The example menu's Cube icon runs "OVKDemo_Run cube", which prints this.
  const std::string output = s["output"];
  EXPECT_EQ(output.substr(outputBefore.size()), "ran cube\n");
  for (const std::string& name : ringWindows()) EXPECT_FALSE(onScreen(s, name)) << name;
  // The trace has the plug-in's calls of the gesture, the command with undo among them.
  bool ranWithUndo = false;
  for (const json& e : s["trace"])
    ranWithUndo = ranWithUndo ||
                  (e["op"] == "exec" && e["cmd"] == icon["command"] && e["undo"] == 1);
  EXPECT_TRUE(ranWithUndo);
}

TEST(ViewerServer, TheNextPressPicksTheToolAgainAndOtherEventsWaitForIt) {
  Viewer viewer;
  const std::string tool = viewer.state()["tool"];
  viewer.event("press", 500, 400, 100.0);
  json s = viewer.event("release", 500, 400, 100.1);
  ASSERT_FALSE(s["toolHasHandlers"].get<bool>());  // the release gave the tool back

  const std::string before = viewer.get("/state").body;
  const HttpReply hold =
      viewer.post("/event", R"({"type": "hold", "x": 500, "y": 400, "button": "left"})");
  EXPECT_EQ(hold.status, 409) << hold.body;
  EXPECT_EQ(viewer.get("/state").body, before);

  s = viewer.event("press", 500, 400, 101.0);
  EXPECT_EQ(s["tool"], tool);
  s = viewer.event("hold", 500, 400, 101.1);
  EXPECT_TRUE(onScreen(s, "OVK_ContainerWindow0"));
}

TEST(ViewerServer, TheMiddleButtonOpensTheMiddleButtonMenu) {
  Viewer viewer;
  viewer.event("press", 500, 400, 100.0, "left");
  json left = viewer.event("hold", 500, 400, 100.1, "left");
  viewer.event("release", 500, 400, 100.2, "left");
  viewer.event("press", 500, 400, 101.0, "middle");
  json middle = viewer.event("hold", 500, 400, 101.1, "middle");
  EXPECT_TRUE(middle["buttons"]["middle"].get<bool>());
  EXPECT_FALSE(middle["buttons"]["left"].get<bool>());
  const json leftIcon = visibleIcon(left, "OVK_ContainerWindow0");
  const json middleIcon = visibleIcon(middle, "OVK_ContainerWindow0");
  ASSERT_TRUE(leftIcon.is_object());
  ASSERT_TRUE(middleIcon.is_object());
  EXPECT_NE(leftIcon["name"], middleIcon["name"]);
  EXPECT_EQ(middleIcon["name"].get<std::string>().rfind("OVK_tools", 0), 0u) << middleIcon;
}

TEST(ViewerServer, TheEditWheelsEditChoiceRunsItsDeferredProcedure) {
  Viewer viewer;
  viewer.event("press", 500, 400, 200.0);
  viewer.event("hold", 500, 400, 200.1);
  json s = viewer.event("hold", 500, 400, 201.5);  // more than a second after the press
  ASSERT_TRUE(onScreen(s, "OVKEditWheelWindow"));
  viewer.event("drag", 500, 394, 201.6);
  s = viewer.event("drag", 500, 388, 201.7);  // 12 pixels up: "edit"
  EXPECT_EQ(controlField(s, "OVKEditButton", "value"), "1");
  s = viewer.event("release", 500, 388, 201.8);
  // The edit choice defers popUpEditMarkingMenu, which the example menus define.
  EXPECT_NE(s["output"].get<std::string>().find("popUpEditMarkingMenu: edit the menu main"),
            std::string::npos)
      << s["output"];
  for (const std::string& name : ringWindows()) EXPECT_FALSE(onScreen(s, name)) << name;
}

TEST(ViewerServer, TheDelayControlSetsTheToolsOptionBoxDelay) {
  Viewer viewer;
  const json first = viewer.state();
  ASSERT_TRUE(first["optionBoxDelay"].is_number());
  ASSERT_NE(first["optionBoxDelay"].get<double>(), 2.5);
  const HttpReply reply = viewer.post("/delay", R"({"delay": 2.5})");
  EXPECT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(json::parse(reply.body)["optionBoxDelay"].get<double>(), 2.5);

  // The option box of Cube (slot 2) comes up only after resting 2.5 s on it.
  viewer.event("press", 500, 400, 100.0);
  viewer.event("hold", 500, 400, 100.05);
  viewer.event("drag", 520, 400, 100.1);
  viewer.event("drag", 540, 400, 100.2);
  viewer.event("hold", 540, 400, 100.3);  // the hover slot becomes 2
  json s = viewer.event("hold", 540, 400, 102.0);
  EXPECT_EQ(controlField(s, "OVKOptionActiveButton", "visible"), "false");
  s = viewer.event("hold", 540, 400, 102.9);
  EXPECT_EQ(controlField(s, "OVKOptionActiveButton", "visible"), "true");
}

// The example menus written to `menus` with slot 0's label `label` made "Ball".
void writeMenusWithBall(const fs::path& menus, const std::string& label) {
  std::string text = readText(kExampleMenus);
  const std::string quoted = "\"" + label + "\"";
  const size_t at = text.find(quoted);
  ASSERT_NE(at, std::string::npos) << quoted;
  writeText(menus, text.replace(at, quoted.size(), "\"Ball\""));
}

// A reload of those menus: a fresh simulator, its slot 0 labelled "Ball", nothing run.
void expectReloadedWithBall(const Viewer& viewer, long long generation) {
  const HttpReply reply = viewer.post("/reload", "");
  ASSERT_EQ(reply.status, 200) << reply.body;
  const json s = json::parse(reply.body);
  EXPECT_EQ(s["generation"].get<long long>(), generation + 1);
  EXPECT_EQ(controlField(s, "OVK_main0", "label"), "Ball");
  EXPECT_TRUE(s["undo"].empty());
  EXPECT_TRUE(s["menus"]["ok"].get<bool>()) << s["menus"];
}

TEST(ViewerServer, ReloadRunsTheMenuScriptsReadAnewInAFreshSimulator) {
  TempDir dir;
  const fs::path menus = dir / "menus.mel";
  fs::copy_file(kExampleMenus, menus, fs::copy_options::overwrite_existing);
  Viewer viewer(menus.string());
  json s = viewer.state();
  const long long generation = s["generation"];
  const std::string label = controlField(s, "OVK_main0", "label");
  ASSERT_FALSE(label.empty());
  viewer.event("press", 500, 400, 100.0);
  s = viewer.event("release", 500, 340, 100.1);  // a flick up runs slot 0
  ASSERT_FALSE(s["undo"].empty());

  writeMenusWithBall(menus, label);
  expectReloadedWithBall(viewer, generation);
}

// A reload runs the scripts in a child first: scripts that run away there are
// refused, naming what stopped them, and the old menus stay; while the child runs,
// the other clients' calls are answered at once. Scripts that load then replace the
// menus. Each case: the time the child is given, and what its refusal names.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kAnswerWithinMs = 1000;
#else
constexpr long kAnswerWithinMs = 100;
#endif

TEST(ViewerServer, AReloadThatRunsAwayIsRefusedWhileTheOldMenusGoOnAnswering) {
  struct Case {
    double trialSeconds;
    std::string why;
  };
  const Case cases[] = {
      {120, "loop limit exceeded"},                                   // the interpreter ends it
      {0.2, "the menu scripts did not finish loading within 0.2 s"},  // the child is killed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    const fs::path menus = dir / "menus.mel";
    fs::copy_file(kExampleMenus, menus);
    std::ostringstream log;
    Viewer viewer(menus.string(), [&](halodeck::viewer::ViewerOptions& options) {
      options.trialSeconds = c.trialSeconds;
      options.log = &log;
    });
    json s = viewer.state();
    const long long generation = s["generation"];
    const std::string label = controlField(s, "OVK_main0", "label");
    ASSERT_FALSE(label.empty());

    // Endless, but for the interpreter's limit on loops, which it reaches only
    // after a while.
    writeText(menus,
              "proc busy() { int $i; for ($i = 0; $i < 100; $i++) { string $s = \"abcdefghij\";"
              " $s = $s + $s + $s; } }\n"
              "while (1) { busy(); }\n");
    std::future<HttpReply> reload =
        std::async(std::launch::async, [&] { return viewer.post("/reload", ""); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int answered = 0;
    double t = 100.0;
    // Each call answered within 100 ms, far less than the reload takes (under the
    // sanitizers, which slow every call down, within a second of its 16 s).
    const auto timed = [](const char* what, const std::function<void()>& call) {
      const auto start = std::chrono::steady_clock::now();
      call();
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      EXPECT_LT(took.count(), kAnswerWithinMs) << what;
    };
    while (reload.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      // As the page asks: its view of the state.
      timed("state", [&] { EXPECT_EQ(viewer.get("/state?view=page").status, 200); });
      for (const char* type : {"press", "release"}) {
        viewer.now = t += 0.05;
        const json event{{"type", type}, {"x", 500}, {"y", 400}, {"button", "left"}};
        timed(type, [&] { EXPECT_EQ(viewer.post("/event?view=page", event.dump()).status, 200); });
      }
      ++answered;
    }
    EXPECT_GT(answered, 0) << "the reload ended before any other call was made";

    const HttpReply refused = reload.get();
    EXPECT_EQ(refused.status, 409) << refused.body;
    const std::string error = json::parse(refused.body)["error"];
    EXPECT_EQ(error.rfind("the menu scripts were not reloaded, the menus stay as they were: ", 0),
              0u)
        << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_NE(log.str().find(error + "\n"), std::string::npos) << log.str();  // the terminal too
    // The old session, untouched: its menus still run.
    s = viewer.state();
    EXPECT_EQ(s["generation"].get<long long>(), generation);
    EXPECT_EQ(controlField(s, "OVK_main0", "label"), label);
    viewer.event("press", 500, 400, t += 1);
    s = viewer.event("release", 500, 340, t += 0.1);  // a flick up runs slot 0
    EXPECT_FALSE(s["undo"].empty());

    // Mended, the scripts replace the menus: tried with the generous limit only,
    // since under the sanitizers on a busy machine loading even the example menus
    // in the child can take longer than the short one.
    if (c.trialSeconds < 1) continue;
    writeMenusWithBall(menus, label);
    expectReloadedWithBall(viewer, generation);
  }
}

// A signal that wakes the thread waiting for an answer (as the trial load's SIGCHLD
// can, in this process) costs the caller nothing: the answer is still read whole.
TEST(ViewerServer, AReloadIsAnsweredWhateverSignalWakesTheCallerMeanwhile) {
  Viewer viewer(kExampleMenus, [](halodeck::viewer::ViewerOptions& options) {
    options.trialLoad = {"/bin/sh", "-c", "sleep 0.3"};
  });
  ASSERT_NE(viewer.port(), 0);
  struct sigaction quiet {
  }, before{};
  quiet.sa_handler = [](int) {};
  quiet.sa_flags = SA_RESTART;
  ASSERT_EQ(::sigaction(SIGUSR1, &quiet, &before), 0);
  const pthread_t caller = ::pthread_self();
  std::atomic<bool> answered{false};
  std::thread waker([&] {
    while (!answered) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!answered) ::pthread_kill(caller, SIGUSR1);
    }
  });
  const HttpReply reply = viewer.post("/reload", "");
  answered = true;
  waker.join();
  ::sigaction(SIGUSR1, &before, nullptr);
  EXPECT_EQ(reply.status, 200) << reply.body;
  EXPECT_TRUE(json::parse(reply.body)["menus"]["ok"].get<bool>()) << reply.body;
}

// The menu scripts run as deep as in the host, whichever thread takes the request:
// a procedure calling itself nearly as deep as the interpreter allows, at start
// and on a reload.
TEST(ViewerServer, MenuScriptsRunAsDeepOnARequestAsAtStart) {
  TempDir dir;
  const fs::path menus = dir / "menus.mel";
  writeText(menus,
            "proc int deep(int $n) { if ($n == 0) return 0; return 1 + deep($n - 1); }\n"
            "print (\"deep \" + deep(180) + \"\\n\");\n");
  Viewer viewer(menus.string());
  json s = viewer.state();
  ASSERT_TRUE(s["menus"]["ok"].get<bool>()) << s["menus"];
  EXPECT_NE(s["output"].get<std::string>().find("deep 180\n"), std::string::npos) << s["output"];
  const HttpReply reply = viewer.post("/reload", "");
  ASSERT_EQ(reply.status, 200) << reply.body;
  s = json::parse(reply.body);
  EXPECT_TRUE(s["menus"]["ok"].get<bool>()) << s["menus"];
  EXPECT_NE(s["output"].get<std::string>().find("deep 180\n"), std::string::npos) << s["output"];
  EXPECT_EQ(s["menus"]["error"], "");
}

TEST(ViewerServer, AnswersRequestsFromManyClientsAtOnceOneAtATime) {
  Viewer viewer;
  viewer.event("press", 500, 400, 100.0);
  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 4; ++c) {
    clients.emplace_back([&viewer, &answered, c] {
      for (int i = 0; i < 20; ++i) {
        const HttpReply reply =
            (i + c) % 2 == 0
                ? viewer.get("/state")
                : viewer.post("/event", R"({"type":"hold","x":500,"y":400,"button":"left"})");
        if (reply.status == 200 && json::accept(reply.body)) ++answered;
      }
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(answered.load(), 4 * 20);
  viewer.event("release", 500, 400, 100.5);
}

TEST(ViewerServer, TheStateListsOnlyTheTraceEntriesAfterSince) {
  Viewer viewer;
  viewer.event("press", 500, 400, 100.0);
  const json all = viewer.state();
  const size_t length = all["traceLength"];
  ASSERT_GT(length, 2u);
  ASSERT_EQ(all["trace"].size(), length);
  const json later = json::parse(viewer.get("/state?since=" + std::to_string(length - 2)).body);
  ASSERT_EQ(later["trace"].size(), 2u);
  EXPECT_EQ(later["trace"][0], all["trace"][length - 2]);
  EXPECT_EQ(later["traceFrom"], length - 2);
}

TEST(ViewerServer, AKeptAliveConnectionIsAnsweredAtOnceRequestAfterRequest) {
  Viewer viewer;
  halodeck::test::HttpConnection connection(viewer.port());
  ASSERT_TRUE(connection.connected());
  viewer.now = 100.0;
  const std::vector<std::pair<std::string, std::string>> gesture = {
      {"press", R"({"type":"press","x":500,"y":400,"button":"left"})"},
      {"hold", R"({"type":"hold","x":500,"y":400,"button":"left"})"},
      {"drag", R"({"type":"drag","x":520,"y":400,"button":"left"})"},
      {"drag", R"({"type":"drag","x":540,"y":400,"button":"left"})"},
      {"release", R"({"type":"release","x":540,"y":400,"button":"left"})"},
  };
  for (int round = 0; round < 8; ++round) {
    for (const auto& [type, body] : gesture) {
      SCOPED_TRACE("round " + std::to_string(round) + ", " + type);
      const HttpReply reply = connection.request("POST", "/event", body);
      ASSERT_EQ(reply.status, 200) << reply.body;
      EXPECT_TRUE(json::accept(reply.body));
      // The simulator's own time on the request goes with every answer.
      EXPECT_EQ(reply.serverTiming.rfind("sim;dur=", 0), 0u) << reply.serverTiming;
    }
    ASSERT_EQ(connection.request("GET", "/state").status, 200);
  }
  // Every answer came on the one connection, and its server end sends each write at
  // once instead of holding a short one back until the last is acknowledged (which
  // a kept-alive client delays by up to 40 ms).
  ASSERT_TRUE(connection.connected());
  EXPECT_EQ(halodeck::test::serverEndNoDelay(connection), 1);
}

TEST(ViewerServer, AnEmptyBodyStandsForAnEmptyObjectAndMissingFieldsAreNamed) {
  Viewer viewer;
  const std::string before = viewer.get("/state").body;
  struct Row {
    const char* path;
    const char* body;
    int status;
    const char* error;  // the whole message of a 400
  };
  const Row rows[] = {
      {"/event", "", 400,
       R"(an event needs "type", "x", "y" and "button"; missing: "type", "x", "y" and "button")"},
      {"/event", " \r\n", 400,
       R"(an event needs "type", "x", "y" and "button"; missing: "type", "x", "y" and "button")"},
      {"/event", "{}", 400,
       R"(an event needs "type", "x", "y" and "button"; missing: "type", "x", "y" and "button")"},
      {"/event", R"({"type":"drag","y":3})", 400,
       R"(an event needs "type", "x", "y" and "button"; missing: "x" and "button")"},
      {"/delay", "", 400, R"(the delay needs "delay"; missing: "delay")"},
      {"/delay", "{}", 400, R"(the delay needs "delay"; missing: "delay")"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path) + " " + row.body);
    const HttpReply reply = viewer.post(row.path, row.body);
    EXPECT_EQ(reply.status, row.status) << reply.body;
    const json answer = json::parse(reply.body);
    ASSERT_TRUE(answer.contains("error")) << reply.body;
    EXPECT_EQ(answer["error"], row.error);
  }
  EXPECT_EQ(viewer.get("/state").body, before);
  // A reload needs nothing: an empty body is fine.
  const HttpReply reload = viewer.post("/reload", "");
  EXPECT_EQ(reload.status, 200) << reload.body;
}

TEST(ViewerServer, AFailingMenuScriptIsAProblemInTheStateAndTheLogUntilAReloadSucceeds) {
  TempDir dir;
  const fs::path menus = dir / "menus.mel";
  writeText(menus, "print \"starting\\n\";\nint $n = 1;\nnoSuchCommand 3;\n");
  std::ostringstream log;
  std::atomic<int> checks{0};
  Viewer viewer(menus.string(), [&](halodeck::viewer::ViewerOptions& options) {
    options.log = &log;
    // The example menus copied here find their images where they are.
    options.iconFolders = {std::string(HALODECK_EXAMPLES_DIR) + "/icons"};
    // Another check's findings join the script's own error.
    options.check = [&checks](const std::string& file) {
      ++checks;
      return std::vector<std::string>{file + ":1: warning: a finding of the check"};
    };
  });
  ASSERT_NE(viewer.port(), 0);
  json s = viewer.state();
  ASSERT_EQ(s["problems"].size(), 2u) << s["problems"];
  const std::string error = s["problems"][0];
  EXPECT_EQ(error.rfind(menus.string() + ":3: error: ", 0), 0u) << error;
  EXPECT_NE(error.find("noSuchCommand"), std::string::npos) << error;
  EXPECT_EQ(s["problems"][1], menus.string() + ":1: warning: a finding of the check");
  // The terminal has them too, one a line, as the load found them.
  EXPECT_EQ(log.str(), error + "\n" + menus.string() + ":1: warning: a finding of the check\n");

  // Mended, the scripts load and the error is gone; only the check's finding stays.
  fs::copy_file(kExampleMenus, menus, fs::copy_options::overwrite_existing);
  s = json::parse(viewer.post("/reload", "").body);
  EXPECT_EQ(s["problems"].get<std::vector<std::string>>(),
            std::vector<std::string>{menus.string() + ":1: warning: a finding of the check"});
  EXPECT_TRUE(s["menus"]["ok"].get<bool>());
  EXPECT_EQ(checks.load(), 2);

  // Unreadable scripts are a problem of their own.
  fs::remove(menus);
  const HttpReply unreadable = viewer.post("/reload", "");
  ASSERT_EQ(unreadable.status, 200) << unreadable.body;
  s = json::parse(unreadable.body);
  ASSERT_FALSE(s["problems"].empty());
  EXPECT_EQ(s["problems"][0].get<std::string>().rfind(
                menus.string() + ": error: cannot read the menu scripts: ", 0),
            0u)
      << s["problems"];
}

TEST(ViewerServer, ImagesAreFoundBesideTheMenuScriptsAndTheMissingOnesListed) {
  TempDir dir;
  fs::create_directories(dir / "scripts");
  fs::create_directories(dir / "icons");
  fs::copy_file(fs::path(HALODECK_TEST_IMAGES_DIR) / "marks.xpm", dir / "icons" / "here.xpm");
  const fs::path menus = dir / "scripts" / "menus.mel";
  writeText(menus,
            "window -tlc 10 10 -wh 80 80 Pictures;\n"
            "columnLayout;\n"
            "iconTextButton -style \"iconOnly\" -image1 \"here.xpm\" Here;\n"
            "iconTextButton -style \"iconOnly\" -image1 \"gone.bmp\" Gone;\n"
            "showWindow Pictures;\n");
  Viewer viewer(menus.string());
  const json s = viewer.state();
  ASSERT_TRUE(s["menus"]["ok"].get<bool>()) << s["menus"];
  const std::string svg = s["svg"];
  EXPECT_NE(svg.find("href=\"data:image/png;base64,"), std::string::npos) << svg;
  EXPECT_NE(svg.find("data-missing-image=\"gone.bmp\""), std::string::npos) << svg;
  const std::vector<std::string> path = s["images"]["path"];
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], (dir / "scripts").string());
  ASSERT_EQ(s["images"]["missing"].size(), 1u) << s["images"];
  EXPECT_EQ(s["images"]["missing"][0]["name"], "gone.bmp");
  EXPECT_EQ(s["images"]["missing"][0]["reason"].get<std::string>().rfind("not found in ", 0), 0u);
  // The picture in parts: each window's group, in drawing order, as the svg has it.
  ASSERT_EQ(s["picture"]["windows"].size(), 1u);
  EXPECT_EQ(s["picture"]["windows"][0]["name"], "Pictures");
  EXPECT_NE(svg.find(s["picture"]["windows"][0]["svg"].get<std::string>()), std::string::npos);
}

}  // namespace
