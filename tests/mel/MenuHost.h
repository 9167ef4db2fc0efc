// A small menu built by MEL, with the host commands the simulator would provide
// (timerX, currentCtx, setToolTo) faked, for tests of the interpreter.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mel/Interpreter.h"

namespace halodeck::mel::testing {

// Builds a fixed menu in a UiModel by running a MEL script, then lets tests run further commands
// against that state and compare the results. MenuHost registers its fake commands and runs the
// script in its constructor, so a test starts with the windows, globals and procedures in place
// and with empty output. After a run, tests look at the returned Outcome, at the model through
// control and window, or at MEL variables through global. The value builders and sameValue at the
// end serve tests that need no menu as well.
inline const char* const kMenuScript = R"MEL(
// Menu data the plug-in reads.
global string $gOVK_main[] = {"sphereBtn", "cubeBtn"};
global string $gOVK_sub[] = {"coneBtn"};
global string $gOVKMCurrentMenu = "main";
global string $gOVKCurrentIcon[];
global string $gHD_Ctx = "haloDeckCtx1";
global string $gBeforeOVKMTool = "selectSuperContext";
global int $gLinkCount = 0;

window -tlc 100 200 -wh 300 240 -title "Menu" -s false -tb off OVK_ContainerWindow3;
columnLayout;
  iconTextButton -c "polySphere" -dtg "sphere" -l "Sphere" -image1 "sphere.png" -w 40 -h 36 sphereBtn;
  iconTextButton -c "polyCube" -dtg "cube" -l "Cube" -i "cube.png" -ann "Make a cube" cubeBtn;
  picture -i "sub.png" -vis 0 OVK_Container3SubMenuIcon;
  picture -i "opt.png" OVK_Container3OptionBoxIcon;
setParent ..;

window -tlc -50 0 InfoTextWindow;
columnLayout;
  iconTextButton -st "textOnly" InfoTextWindowTextButton;

window -tlc -50 0 OVKActiveWindow;
columnLayout;
  iconTextButton -vis 0 OVKOptionActiveButton;

window OVKEditWheelWindow;
columnLayout;
  symbolCheckBox -v 1 -oni "on.png" -ofi "off.png" -cc "OVK_Toggle" OVKEditButton;
  symbolCheckBox OVKLinkButton;
  symbolCheckBox OVKQuitButton;

window OVK_ContainerWindow2;
columnLayout;
  picture -i "sub.png" OVK_Container2SubMenuIcon;

optionVar -fv OVKOptionBoxDelayRelease 0.25;

// "sphere" repeated $times, after the current menu's name.
global proc string OVK_Describe(string $name, int $times) {
  global string $gOVKMCurrentMenu;
  string $out = "";
  for ($i = 0; $i < $times; $i++) $out += $name;
  return $gOVKMCurrentMenu + ":" + $out;
}

global proc OVK_LinkMenu(string $menu) {
  global int $gLinkCount;
  global string $gOVKMCurrentMenu;
  $gLinkCount++;
  $gOVKMCurrentMenu = $menu;
}

global proc popUpEditMarkingMenu(string $menu) {
  global string $gOVKMCurrentMenu;
  $gOVKMCurrentMenu = "edit:" + $menu;
}
)MEL";

struct MenuHost {
  UiModel ui;
  // The interpreter is constructed on ui, so ui has to stay declared above it: members are
  // initialized in declaration order.
  Interpreter mel{ui};
  std::string context = "haloDeckCtx1";  // what currentCtx returns
  std::string tool;                      // what setToolTo was last given
  double timer = 12.5;

  MenuHost() {
    // The fakes capture this and read the members when called, so a test may change timer or
    // context between runs. They stay tied to the object constructed here.
    mel.defineCommand("timerX", [this](Invocation&) { return Value::makeFloat(timer); });
    mel.defineCommand("currentCtx", [this](Invocation&) { return Value::makeString(context); });
    mel.defineCommand("setToolTo", [this](Invocation& inv) {
      // Checked before args[0] is read, so a call without arguments becomes a MEL error.
      if (inv.args.size() != 1) throw MelError{"setToolTo takes one context"};
      tool = inv.args[0].value.asString();
      return Value();
    });
    Outcome o = mel.run(kMenuScript);
    // EXPECT, because gtest's fatal assertions cannot be used in a constructor. Construction
    // therefore finishes even if the script failed.
    EXPECT_TRUE(o.ok) << "menu script failed at line " << o.line << ": " << o.message;
    // Lets a test compare output() with an empty string without counting anything the script left
    // there.
    mel.clearOutput();
  }

  Control& control(const std::string& name) { return ui.controls.at(name); }
  Window& window(const std::string& name) { return ui.windows.at(name); }
  std::string global(const std::string& name) const {
    const Value* v = mel.variable(name);
    // The marker keeps an undeclared variable apart from one that holds an empty string. Other
    // types come back as text, so an int 1 reads "1".
    return v ? v->asString() : "<undeclared>";
  }
};

// Names the type as well, since an int 1 and a string "1" would otherwise look alike in a failure
// message.
inline std::string show(const Value& v) {
  return std::string(typeName(v.type)) + " {" + v.asString() + "}";
}

// Same type and same contents.
inline ::testing::AssertionResult sameValue(const Value& actual, const Value& expected) {
  // No conversion is made: I(1) and F(1.0) differ, although MEL could turn one into the other.
  bool same = actual.type == expected.type;
  if (same) {
    switch (actual.type) {
      case Type::Void: break;
      case Type::Int: same = actual.i == expected.i; break;
      case Type::Float: same = actual.f == expected.f; break;
      case Type::String: same = actual.s == expected.s; break;
      case Type::IntArray: same = actual.ia == expected.ia; break;
      // These three types keep their numbers in the same member, so the type check above is what
      // tells a vector from a float array of equal numbers.
      case Type::Vector:
      case Type::FloatArray:
      case Type::VectorArray: same = actual.fa == expected.fa; break;
      case Type::StringArray: same = actual.sa == expected.sa; break;
    }
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << show(actual) << ", expected " << show(expected);
}

// Each builder fixes the type that sameValue will demand, so an expected F(3.0) is not met by an
// int 3.
inline Value I(long long v) { return Value::makeInt(v); }
inline Value F(double v) { return Value::makeFloat(v); }
inline Value S(std::string v) { return Value::makeString(std::move(v)); }
inline Value SA(std::vector<std::string> v) { return Value::makeStringArray(std::move(v)); }
inline Value IA(std::vector<long long> v) { return Value::makeIntArray(std::move(v)); }
inline Value FA(std::vector<double> v) { return Value::makeFloatArray(std::move(v)); }
inline Value V(double x, double y, double z) { return Value::makeVector(x, y, z); }

}  // namespace halodeck::mel::testing
