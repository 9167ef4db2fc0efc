// The viewer's server, started in this process on a free port with the example
// menus (or others) and a clock that the test sets; stopped when it goes.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "HttpClient.h"
#include "viewer/Server.h"

namespace halodeck::test {

inline const std::string kExampleMenus = std::string(HALODECK_EXAMPLES_DIR) +
                                         "/menus/haloDeckMenus.mel";

class Viewer {
 public:
  explicit Viewer(const std::string& menus = kExampleMenus,
                  const std::function<void(halodeck::viewer::ViewerOptions&)>& configure = {}) {
    std::promise<int> listening;
    std::future<int> port = listening.get_future();
    halodeck::viewer::ViewerOptions options;
    options.port = 0;
    options.menus = menus;
    options.plugin = HALODECK_PLUGIN_PATH;
    // A reload is tried first in a child, as halodeck-sim --serve tries it.
    options.trialLoad = {HALODECK_SIM_PATH,    "--check", "--plugin",
                         HALODECK_PLUGIN_PATH, "--",      menus};
    if (configure) configure(options);
    options.clock = [this] { return now.load(); };
    options.onListening = [this, &listening](int p, std::function<void()> stop) {
      stop_ = std::move(stop);
      listening.set_value(p);
    };
    thread_ = std::thread([options] { halodeck::viewer::serveViewer(options); });
    if (port.wait_for(std::chrono::seconds(60)) == std::future_status::ready) port_ = port.get();
  }
  ~Viewer() {
    if (stop_) stop_();
    thread_.join();
  }

  int port() const { return port_; }
  HttpReply get(const std::string& path) const { return httpRequest(port_, "GET", path); }
  HttpReply post(const std::string& path, const std::string& body) const {
    return httpRequest(port_, "POST", path, body);
  }
  nlohmann::json state() const { return nlohmann::json::parse(get("/state").body); }

  // One pointer event at time t; the answer's state.
  nlohmann::json event(const std::string& type, int x, int y, double t,
                       const std::string& button = "left") {
    now = t;
    const HttpReply reply = post(
        "/event", nlohmann::json{{"type", type}, {"x", x}, {"y", y}, {"button", button}}.dump());
    EXPECT_EQ(reply.status, 200) << type << ": " << reply.body;
    return nlohmann::json::parse(reply.body);
  }

  std::atomic<double> now{100.0};

 private:
  std::function<void()> stop_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace halodeck::test
