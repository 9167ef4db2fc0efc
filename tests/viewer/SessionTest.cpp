// The viewer's session without HTTP: what its requests leave in the state.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/Simulator.h"
#include "viewer/Session.h"

namespace {

using halodeck::viewer::Reply;
using halodeck::viewer::Session;
using halodeck::viewer::SessionOptions;
using nlohmann::json;

const std::string kExampleMenus = std::string(HALODECK_EXAMPLES_DIR) + "/menus/haloDeckMenus.mel";

std::string event(const std::string& type, int x, int y) {
  return json{{"type", type}, {"x", x}, {"y", y}, {"button", "left"}}.dump();
}

TEST(ViewerSession, ARefusedReleaseLeavesNoButtonHeld) {
  halodeck::sim::Simulator* sim = nullptr;
  double now = 100.0;
  SessionOptions options;
  options.menus = kExampleMenus;
  options.plugin = HALODECK_PLUGIN_PATH;
  options.clock = [&now] { return now; };
  options.prepare = [&sim](halodeck::sim::Simulator& s) { sim = &s; };
  Session session(options);
  ASSERT_NE(sim, nullptr);

  Reply reply = session.event(event("press", 500, 400), "");
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_TRUE(json::parse(reply.body)["buttons"]["left"].get<bool>());
  // Something else takes the tool away while the button is down.
  ASSERT_TRUE(sim->run("setToolTo selectSuperContext;").ok);

  now = 100.2;
  reply = session.event(event("release", 510, 400), "");
  EXPECT_EQ(reply.status, 409) << reply.body;
  const json state = json::parse(session.state("").body);
  EXPECT_FALSE(state["buttons"]["left"].get<bool>());
  // Nothing else moved: the cursor stands where the press put it.
  EXPECT_EQ(state["cursor"], json({{"x", 500}, {"y", 400}}));

  // A refused hold changes nothing at all.
  const std::string before = session.state("").body;
  reply = session.event(event("hold", 520, 400), "");
  EXPECT_EQ(reply.status, 409) << reply.body;
  EXPECT_EQ(session.state("").body, before);
}

}  // namespace
