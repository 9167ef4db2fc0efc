// The three host backends (the simulator, the benchmarks' null host and the gesture
// fuzzer's model host) held to the same rules of halodeck/HostBackend.h where their
// worlds meet: context command names, and desktop reads from the one scripted
// desktop they share.
#include <gtest/gtest.h>
#include <halodeck/HostBackend.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelHost.h"
#include "NullHost.h"
#include "ScriptedHost.h"
#include "app/Simulator.h"

namespace {

using halodeck::HostBackend;
using halodeck::sim::Button;
using halodeck::sim::Desktop;

// A creator to pass along with a name. The steps look only at the status of taking and freeing
// that name, so it has nothing to build.
void* makeNothing() { return nullptr; }

// The cast is unchecked, so this serves only hosts that derive from ScriptedHost; the simulator
// keeps its desktop elsewhere and has its own accessor in backends().
Desktop& scriptedDesktop(HostBackend& h) {
  return static_cast<halodeck::testsupport::ScriptedHost&>(h).desktop;
}

// A backend under test, with its scripted desktop.
struct Backend {
  const char* name;
  // Makes a new host on each call, so names registered or reads scripted in one test do not carry
  // over to another.
  std::function<std::unique_ptr<HostBackend>()> make;
  // The reference points into the host passed in and is valid only while that host lives.
  std::function<Desktop&(HostBackend&)> desktop;
};

std::vector<Backend> backends() {
  return {
      {"simulator", [] { return std::make_unique<halodeck::sim::Simulator>(); },
       [](HostBackend& h) -> Desktop& {
         return static_cast<halodeck::sim::Simulator&>(h).desktop();
       }},
      {"null host", [] { return std::make_unique<halodeck::testsupport::NullHost>(); },
       scriptedDesktop},
      {"model host", [] { return std::make_unique<gesturefuzz::ModelHost>(gesturefuzz::World{}); },
       scriptedDesktop},
  };
}

TEST(BackendAgreement, AContextCommandNameIsTakenOnceAndFreedOnce) {
  struct Step {
    const char* what;
    bool registering;
    const char* name;
    MS::MStatusCode status;
  };
  // The order matters, since each step starts from the names the earlier ones left on the same
  // host. The last one succeeds only because the name was freed two steps before, and
  // "otherContext" stays registered throughout.
  const Step steps[] = {
      {"register a free name", true, "haloDeckContext", MS::kSuccess},
      {"register the name taken", true, "haloDeckContext", MS::kFailure},
      {"register another name", true, "otherContext", MS::kSuccess},
      {"deregister a name never registered", false, "noSuchContext", MS::kFailure},
      {"deregister the name", false, "haloDeckContext", MS::kSuccess},
      {"deregister it again", false, "haloDeckContext", MS::kFailure},
      {"register the freed name", true, "haloDeckContext", MS::kSuccess},
  };
  for (const Backend& b : backends()) {
    SCOPED_TRACE(b.name);
    const std::unique_ptr<HostBackend> host = b.make();
    // One host serves all the steps of a backend; a new one for each step would have no name
    // taken, and the second step could not fail.
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      const MStatus got = s.registering ? host->registerContextCommand(s.name, makeNothing)
                                        : host->deregisterContextCommand(s.name);
      EXPECT_EQ(got.statusCode(), s.status);
    }
  }
}

TEST(BackendAgreement, DesktopReadsFollowTheSharedScriptedDesktop) {
  for (const Backend& b : backends()) {
    SCOPED_TRACE(b.name);
    const std::unique_ptr<HostBackend> host = b.make();
    Desktop& desktop = b.desktop(*host);
    // Two positions for three reads: the reads give (1, 2), (3, 4) and (3, 4) again.
    desktop.scriptCursor({{1, 2}, {3, 4}});
    desktop.setButton(Button::Left, false);
    desktop.scriptButton(Button::Middle, {true, false});
    int x = 0;
    int y = 0;
    ASSERT_TRUE(host->cursorPosition(x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(1, 2));
    ASSERT_TRUE(host->cursorPosition(x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(3, 4));
    ASSERT_TRUE(host->cursorPosition(x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(3, 4)) << "the last position stays";
    // Each output starts as the opposite of the first value expected, so a read that reports
    // success without writing it is caught.
    bool down = true;
    ASSERT_TRUE(host->buttonDown(halodeck::kVirtualKeyLeftButton, down));
    EXPECT_FALSE(down);
    bool pressed = false;
    ASSERT_TRUE(host->buttonPressed(halodeck::kVirtualKeyMiddleButton, pressed));
    EXPECT_TRUE(pressed);
    ASSERT_TRUE(host->buttonPressed(halodeck::kVirtualKeyMiddleButton, pressed));
    EXPECT_FALSE(pressed);
    // Set back to true because the read before left it false, which would hide a call that writes
    // nothing. A button that is not modelled still counts as a successful read, of "not pressed".
    pressed = true;
    ASSERT_TRUE(host->buttonPressed(0x02, pressed));  // the right button: not modelled
    EXPECT_FALSE(pressed);
  }
}

}  // namespace
