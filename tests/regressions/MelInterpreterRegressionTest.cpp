// Inputs on which the MEL interpreter fuzzer once saw the interpreter fail: each must
// now end in a clear error.
#include <gtest/gtest.h>

#include <string>

#include "mel/Interpreter.h"
#include "mel/UiModel.h"

namespace {

halodeck::mel::Outcome runFresh(const std::string& source) {
  halodeck::mel::UiModel ui;
  halodeck::mel::Interpreter mel(ui);
  return mel.run(source);
}

// A command word followed by words with minus signs and digits, a '+' among the
// arguments and a string that never ends: memory grew without bound (past 8 GB)
// instead of a syntax error being reported.
TEST(MelInterpreterRegression, OperatorAmongCommandArgumentsIsASyntaxError) {
  const halodeck::mel::Outcome outcome =
      runFresh("rsup3istring2Me333333-ring2Me33333333133+333-nng $s = nng $s = \"-ed\n");
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.line, 1);
  EXPECT_GE(outcome.column, 1);
  EXPECT_NE(outcome.message.find("syntax error"), std::string::npos) << outcome.message;
}

// Sizes far beyond any screen: a grid's column width of 5.8e18 added up past the
// largest int as the layout placed the next column, and a grid of 2^31 columns
// would have taken 8 GB. Every place stays within kMaxPixels, and the grid is laid
// out as one of kMaxGridLines columns.
TEST(MelInterpreterRegression, HugeSizesAndCountsLayOutWithinThePixelLimit) {
  halodeck::mel::UiModel ui;
  halodeck::mel::Interpreter mel(ui);
  const halodeck::mel::Outcome outcome = mel.run(R"(
window -wh 2147483647 2147483647 -tlc 2147483647 -2147483648 w;
columnLayout -rs 2147483647 column;
  rowColumnLayout -nc 2 -cw 1 5777777777777777770 -cw 2 70 -cs 2 2147483647 grid;
    button a; button b; button c;
  setParent ..;
  rowColumnLayout -nc 2147483647 wide;
    button d;
  setParent ..;
  button -h 2147483647 e; button -w 2147483647 -h 2147483647 f; button g;
)");
  ASSERT_TRUE(outcome.ok) << outcome.message;
  using halodeck::mel::kMaxPixels;
  for (const char* name : {"grid", "a", "b", "c", "wide", "d", "e", "f", "g"}) {
    SCOPED_TRACE(name);
    const std::optional<halodeck::mel::Rect> r = ui.controlRect(name);
    ASSERT_TRUE(r.has_value());
    for (const int v : {r->left, r->top, r->width, r->height}) {
      EXPECT_GE(v, -kMaxPixels);
      EXPECT_LE(v, kMaxPixels);
    }
  }
  const halodeck::mel::Outcome size = mel.run("window -q -wh w;");
  ASSERT_TRUE(size.ok) << size.message;
  EXPECT_EQ(size.value.asString(), std::to_string(kMaxPixels) + " " + std::to_string(kMaxPixels));
}

}  // namespace
