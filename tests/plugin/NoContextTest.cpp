// HaloDeckContextCmd built straight from the command's objects: a command object
// that holds no context (as after a failed allocation in makeObj) reports it and
// fails instead of touching the missing context; and the command never owns the
// context it made.
#include <gtest/gtest.h>
#include <halodeck/ContextAccess.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/Simulator.h"
#include "command/HaloDeckContextCmd.h"
#include "context/HaloDeckContext.h"

using halodeck::ArgValue;
using halodeck::ContextAccess;
using halodeck::ParsedFlag;
using halodeck::sim::Simulator;

namespace {

struct Call {
  bool edit;
  std::vector<std::string> flags;  // short names; the ones that take one get "x"
};

TEST(CommandWithoutContext, EditAndQueryReportTheMissingContextAndFail) {
  Simulator sim;  // receives the command's calls
  const Call calls[] = {
      {true, {}},
      {true, {"mlb", "mmb", "obd", "i", "sl", "smc"}},
      {false, {}},
      {false, {"obd", "mlb", "mmb"}},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(std::string(call.edit ? "edit" : "query") + " with " +
                 std::to_string(call.flags.size()) + " flags");
    HaloDeckContextCmd command;
    ASSERT_EQ(command.context, nullptr);
    ASSERT_TRUE(command.appendSyntax());
    halodeck::ParsedArgs& args = ContextAccess::state(command).args;
    args.edit = call.edit;
    args.query = !call.edit;
    for (const std::string& name : call.flags) {
      ParsedFlag flag;
      flag.shortName = name;
      if (name != "sl" && name != "smc") {
        ArgValue value;
        value.text = name == "obd" ? "1" : "x";
        if (name == "obd") {
          value.kind = ArgValue::Number;
          value.number = 1.0;
        }
        flag.args.push_back(value);
      }
      args.flags.push_back(flag);
    }
    sim.trace().clear();

    const MStatus status = call.edit ? command.doEditFlags() : command.doQueryFlags();
    EXPECT_FALSE(status);
    const auto& entries = sim.trace().entries();
    ASSERT_EQ(entries.size(), 1u) << sim.trace().jsonLines();
    EXPECT_EQ(entries[0].op, "error");
    EXPECT_NE(entries[0].text.find("no context"), std::string::npos) << entries[0].text;
  }
}

TEST(CommandObject, MakeObjKeepsTheContextItReturnsAndNeverDeletesIt) {
  Simulator sim;
  void* made = HaloDeckContextCmd::creator();
  ASSERT_NE(made, nullptr);
  auto* command = static_cast<HaloDeckContextCmd*>(made);
  MPxContext* context = command->makeObj();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context, command->context);
  delete command;
  // Still the host's to use and delete.
  auto* radial = static_cast<HaloDeckContext*>(context);
  radial->setLeftMenu("still here");
  EXPECT_STREQ(radial->getLeftMenu().asChar(), "still here");
  delete context;
}

TEST(CommandObject, SyntaxHasTheSixFlagsInTableOrderEachWithAtMostOneArgument) {
  HaloDeckContextCmd command;
  ASSERT_TRUE(command.appendSyntax());
  const halodeck::SyntaxData& syntax = ContextAccess::state(command).syntax;
  struct Flag {
    const char* shortName;
    const char* longName;
    std::vector<MSyntax::MArgType> types;
  };
  const Flag expected[] = {
      {"obd", "optionBoxDelay", {MSyntax::kDouble}},
      {"mlb", "menuLeftButton", {MSyntax::kString}},
      {"mmb", "menuMiddleButton", {MSyntax::kString}},
      {"i", "image", {MSyntax::kString}},
      {"sl", "startLoop", {}},
      {"smc", "sourceMelCode", {}},
  };
  ASSERT_EQ(syntax.flags.size(), std::size(expected));
  for (size_t i = 0; i < syntax.flags.size(); ++i) {
    EXPECT_EQ(syntax.flags[i].shortName, expected[i].shortName);
    EXPECT_EQ(syntax.flags[i].longName, expected[i].longName);
    EXPECT_EQ(syntax.flags[i].argTypes, expected[i].types);
  }
  // A second set of the same flags cannot be added: the first clash ends it.
  EXPECT_FALSE(command.appendSyntax());
  EXPECT_EQ(syntax.flags.size(), std::size(expected));
}

}  // namespace
