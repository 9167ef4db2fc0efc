// Every call of the SDK stand-in with no host backend installed, as
// halodeck/HostBackend.h fixes it: commands, registrations and desktop reads fail
// and leave their results as they were (a button read gives not pressed); setters
// succeed and store their value; the script-editor lines do nothing.
#include <gtest/gtest.h>
#include <halodeck/ContextAccess.h>
#include <halodeck/Desktop.h>
#include <halodeck/HostBackend.h>
#include <maya/MCursor.h>
// The test program carries its one MApiVersion elsewhere (ApiVersionDefinition.cpp).
#define MNoVersionString
#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MObject.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MToolsInfo.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// A context and a command with their protected setters opened up.
struct OpenContext : MPxContext {
  using MPxContext::setCursor;
  using MPxContext::setHelpString;
  using MPxContext::setTitleString;
};

// Serves only as a creator of the right type for the registration row, which expects to be
// refused.
void* makeNothing() { return nullptr; }

// What a call gave: its status, and its result afterwards as text.
struct Got {
  // The exact code is kept because, read as a bool, kInvalidParameter and kFailure would look the
  // same.
  MS::MStatusCode status;
  std::string result;
};

// Joins the entries with commas, so "a" and "b" give "a,b" and an empty array gives empty text.
std::string text(const MStringArray& a) {
  std::string s;
  for (unsigned i = 0; i < a.length(); ++i) s += (i ? "," : "") + std::string(a[i].asChar());
  return s;
}

struct Row {
  const char* call;
  std::function<Got()> run;
  MS::MStatusCode status;
  std::string result;  // the result afterwards: the value before for an untouched one
};

// The table is built during static initialisation, but its lambdas run only when the test calls
// them, so no SDK call is made before main. Each lambda creates its own objects, which keeps the
// rows independent of each other and of their order.
const Row kRows[] = {
    {"MGlobal::executeCommand, no result",
     [] {
       return Got{MGlobal::executeCommand("print 1").statusCode(), ""};
     },
     MS::kFailure, ""},
    {"MGlobal::executeCommand, double result",
     [] {
       // The starting values in these rows are not defaults, so a call that cleared its result on
       // failure would be noticed. Both sides go through std::to_string and compare as "4.500000".
       double r = 4.5;
       const MStatus s = MGlobal::executeCommand("timerX", r);
       return Got{s.statusCode(), std::to_string(r)};
     },
     MS::kFailure, std::to_string(4.5)},
    {"MGlobal::executeCommand, int result",
     [] {
       int r = 7;
       const MStatus s = MGlobal::executeCommand("$fakeInt = 1", r);
       return Got{s.statusCode(), std::to_string(r)};
     },
     MS::kFailure, "7"},
    {"MGlobal::executeCommand, string result",
     [] {
       MString r("before");
       const MStatus s = MGlobal::executeCommand("iconTextButton -q -c icon", r);
       return Got{s.statusCode(), r.asChar()};
     },
     MS::kFailure, "before"},
    {"MGlobal::executeCommand, string array result",
     [] {
       MStringArray r;
       r.append("a");
       r.append("b");
       const MStatus s = MGlobal::executeCommand("string $fakeStringArray[] =$gOVK_main", r);
       return Got{s.statusCode(), text(r)};
     },
     MS::kFailure, "a,b"},
    {"MGlobal::executeCommand, undo on",
     [] {
       int r = 3;
       const MStatus s = MGlobal::executeCommand("print 1", r, false, true);
       return Got{s.statusCode(), std::to_string(r)};
     },
     MS::kFailure, "3"},
    {"MGlobal::displayInfo, displayWarning, displayError",
     [] {
       // These calls return nothing to check, so the row supplies kSuccess itself; what it shows
       // is that they return normally without a host.
       MGlobal::displayInfo("info");
       MGlobal::displayWarning("warning");
       MGlobal::displayError("error");
       return Got{MS::kSuccess, ""};
     },
     MS::kSuccess, ""},
    {"MStatus::perror",
     [] {
       const MStatus failed(MS::kFailure);
       failed.perror("message");
       return Got{failed.statusCode(), ""};
     },
     MS::kFailure, ""},
    {"MToolsInfo::setDirtyFlag",
     [] {
       // Again there is no status to read, and the kSuccess below is the row's own.
       OpenContext c;
       MToolsInfo::setDirtyFlag(c);
       return Got{MS::kSuccess, ""};
     },
     MS::kSuccess, ""},
    {"MPxContext::setTitleString",
     [] {
       OpenContext c;
       // With no host to refuse the title, the setter succeeds and the context keeps it;
       // RefusingHost below shows the opposite case.
       const MStatus s = c.setTitleString("Title");
       return Got{s.statusCode(), halodeck::ContextAccess::title(c).asChar()};
     },
     MS::kSuccess, "Title"},
    {"MPxContext::setHelpString",
     [] {
       OpenContext c;
       const MStatus s = c.setHelpString("Help");
       return Got{s.statusCode(), halodeck::ContextAccess::help(c).asChar()};
     },
     MS::kSuccess, "Help"},
    {"MPxContext::setCursor",
     [] {
       OpenContext c;
       const MStatus s = c.setCursor(MCursor::crossHairCursor);
       // The cursor is read back as a name, and that name is "crossHair", without the "Cursor"
       // ending of the constant.
       return Got{s.statusCode(), halodeck::ContextAccess::cursor(c)};
     },
     MS::kSuccess, "crossHair"},
    {"MPxContext::setImage",
     [] {
       OpenContext c;
       const MStatus s = c.setImage("icon.bmp", MPxContext::kImage1);
       return Got{s.statusCode(), c.getImage(MPxContext::kImage1).asChar()};
     },
     MS::kSuccess, "icon.bmp"},
    {"MPxContext::setImage, index out of range",
     [] {
       OpenContext c;
       // The cast forces an index outside the image slots. The argument itself is rejected, hence
       // kInvalidParameter instead of the kFailure used for a missing host, and reading slot
       // kImage1 shows that the icon did not land there.
       const MStatus s = c.setImage("icon.bmp", static_cast<MPxContext::ImageIndex>(3));
       return Got{s.statusCode(), c.getImage(MPxContext::kImage1).asChar()};
     },
     MS::kInvalidParameter, ""},
    {"MPxContextCommand::setResult, number",
     [] {
       MPxContextCommand c;
       const MStatus s = c.setResult(2.5);
       return Got{s.statusCode(), std::to_string(halodeck::ContextAccess::state(c).result.number)};
     },
     MS::kSuccess, std::to_string(2.5)},
    {"MPxContextCommand::setResult, text",
     [] {
       MPxContextCommand c;
       // The MString wrapper matters: bare text would be taken as a bool and stored as the number
       // 1.
       const MStatus s = c.setResult(MString("main"));
       return Got{s.statusCode(), halodeck::ContextAccess::state(c).result.text};
     },
     MS::kSuccess, "main"},
    {"MFnPlugin::registerContextCommand",
     [] {
       MObject object;
       MFnPlugin plugin(object);
       return Got{plugin.registerContextCommand("someContext", makeNothing).statusCode(), ""};
     },
     MS::kFailure, ""},
    {"MFnPlugin::deregisterContextCommand",
     [] {
       MObject object;
       MFnPlugin plugin(object);
       return Got{plugin.deregisterContextCommand("someContext").statusCode(), ""};
     },
     MS::kFailure, ""},
    {"desktopCursorPosition",
     [] {
       // Two different values, so that swapped coordinates would show as well as overwritten ones.
       int x = 11;
       int y = 22;
       const bool ok = halodeck::desktopCursorPosition(x, y);
       return Got{ok ? MS::kSuccess : MS::kFailure, std::to_string(x) + " " + std::to_string(y)};
     },
     MS::kFailure, "11 22"},
    {"desktopButtonDown",
     [] {
       // Starts as true because button reads differ from the other failing calls: they must set
       // their result to not pressed. Starting from false could not tell a cleared result from an
       // untouched one.
       bool down = true;
       const bool ok = halodeck::desktopButtonDown(halodeck::kVirtualKeyLeftButton, down);
       return Got{ok ? MS::kSuccess : MS::kFailure, down ? "down" : "up"};
     },
     MS::kFailure, "up"},
    {"desktopButtonPressed, left",
     [] {
       bool pressed = true;
       const bool ok = halodeck::desktopButtonPressed(halodeck::kVirtualKeyLeftButton, pressed);
       return Got{ok ? MS::kSuccess : MS::kFailure, pressed ? "down" : "up"};
     },
     MS::kFailure, "up"},
    {"desktopButtonPressed, middle",
     [] {
       bool pressed = true;
       const bool ok = halodeck::desktopButtonPressed(halodeck::kVirtualKeyMiddleButton, pressed);
       return Got{ok ? MS::kSuccess : MS::kFailure, pressed ? "down" : "up"};
     },
     MS::kFailure, "up"},
};

TEST(NoBackend, EveryStandInCallGivesItsStatusAndLeavesItsResultAsTheContractSays) {
  // The expected values hold only without a host, so a backend left installed by another test
  // stops this one here instead of failing row after row.
  ASSERT_EQ(halodeck::hostBackend(), nullptr);
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.call);
    const Got got = row.run();
    EXPECT_EQ(got.status, row.status);
    EXPECT_EQ(got.result, row.result);
  }
}

// A host that refuses every call, so that a setter shows which host is installed.
struct RefusingHost : halodeck::HostBackend {
  bool executeCommand(const std::string&, bool, bool, bool, halodeck::MelReply&) override {
    return false;
  }
  // Refusing the notice is what makes a context setter fail: setTitleString then reports kFailure
  // and leaves the old title in place.
  bool notice(const halodeck::HostNotice&) override { return false; }
  MStatus registerContextCommand(const std::string&, halodeck::ContextCommandCreator) override {
    return MS::kFailure;
  }
  MStatus deregisterContextCommand(const std::string&) override { return MS::kFailure; }
  bool cursorPosition(int&, int&) override { return false; }
  bool buttonDown(int, bool&) override { return false; }
  bool buttonPressed(int, bool&) override { return false; }
};

TEST(ScopedHostBackend, InstallsForItsLifeAndPutsBackTheOneBefore) {
  // The guards are given only the addresses of these hosts, so the hosts are declared first and
  // outlive them.
  RefusingHost outer;
  RefusingHost inner;
  {
    const halodeck::ScopedHostBackend a(&outer);
    EXPECT_EQ(halodeck::hostBackend(), &outer);
    {
      const halodeck::ScopedHostBackend b(&inner);
      EXPECT_EQ(halodeck::hostBackend(), &inner);
      OpenContext c;
      // Without a host the same call would succeed and store the title. Both hosts refuse alike,
      // so it is the pointer comparisons that tell inner from outer.
      EXPECT_EQ(c.setTitleString("refused").statusCode(), MS::kFailure);
      EXPECT_STREQ(halodeck::ContextAccess::title(c).asChar(), "");
    }
    EXPECT_EQ(halodeck::hostBackend(), &outer);
  }
  EXPECT_EQ(halodeck::hostBackend(), nullptr);
}

TEST(ScopedHostBackend, OneEndingOutOfTurnHandsItsPredecessorOn) {
  RefusingHost first;
  RefusingHost second;
  // Held by pointer so that the guards can end in the order they began, which nested scopes do not
  // allow.
  auto a = std::make_unique<halodeck::ScopedHostBackend>(&first);
  auto b = std::make_unique<halodeck::ScopedHostBackend>(&second);
  a.reset();  // not the installed one: the second guard now puts back what came before
  EXPECT_EQ(halodeck::hostBackend(), &second);
  b.reset();
  // The second guard was created while &first was installed, yet null must come back: the first
  // guard passed on its own predecessor when it ended. Restoring &first would install a host whose
  // guard is already gone.
  EXPECT_EQ(halodeck::hostBackend(), nullptr);
}

}  // namespace
