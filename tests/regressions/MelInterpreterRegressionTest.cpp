// Inputs on which the MEL interpreter fuzzer once saw the interpreter fail: each must
// now end in a clear error.
#include <gtest/gtest.h>

#include <string>

#include "mel/Interpreter.h"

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

}  // namespace
