// The context's command storage on its own, against the simulated host: every kind of
// piece, and commands issued from inside a command that is running.
#include <gtest/gtest.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <string>
#include <vector>

#include "app/Simulator.h"
#include "context/CommandText.h"

using halodeck::sim::Simulator;
using halodeck::sim::TraceEntry;
using HaloDeckText::CommandText;
using HaloDeckText::MelLiteral;

namespace {

std::vector<std::string> commandsRun(const Simulator& sim) {
  std::vector<std::string> out;
  for (const TraceEntry& e : sim.trace().entries())
    if (e.op == "exec") out.push_back(e.text);
  return out;
}

TEST(CommandTextTest, EveryKindOfPieceIsWrittenInOrder) {
  Simulator sim;
  CommandText text;
  const MString word("Word");
  const MString label("say \"hi\"\\");
  MString result;
  ASSERT_TRUE(
      text.set("string $s = ", MelLiteral(label), " + \"", word, "\" + ", -42, " + 7").run(result));
  EXPECT_STREQ(result.asChar(), "say \"hi\"\\Word-427");
  ASSERT_TRUE(text.set("size(\"abc\")").run());
  EXPECT_EQ(commandsRun(sim),
            (std::vector<std::string>{"string $s = \"say \\\"hi\\\"\\\\\" + \"Word\" + -42 + 7",
                                      "size(\"abc\")"}));
}

TEST(CommandTextTest, ACommandIssuedWhileOneRunsRunsItsOwnTextAndLeavesTheOuterOneWhole) {
  Simulator sim;
  CommandText text;
  // "nest N" issues "nest N+1" through the same storage until N is 3, and reports the
  // depth it was given; the outer runs' results must be their own.
  std::vector<int> reported;
  sim.mel().defineCommand("nest", [&](halodeck::mel::Invocation& call) {
    const int depth = call.args.at(0).value.asInt();
    if (depth < 3) {
      int inner = -1;
      EXPECT_TRUE(text.set("nest ", depth + 1).run(inner));
      EXPECT_EQ(inner, depth + 1);
    }
    reported.push_back(depth);
    return halodeck::mel::Value::makeInt(depth);
  });
  int outer = -1;
  ASSERT_TRUE(text.set("nest ", 0).run(outer));
  EXPECT_EQ(outer, 0);
  EXPECT_EQ(reported, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(commandsRun(sim), (std::vector<std::string>{"nest 0", "nest 1", "nest 2", "nest 3"}));

  // The storage serves the next command as before.
  MStringArray names;
  ASSERT_TRUE(text.set("string $a[] = {\"x\", \"", MString("y"), "\"}").run(names));
  ASSERT_EQ(names.length(), 2u);
  EXPECT_STREQ(names[1].asChar(), "y");
}

}  // namespace
