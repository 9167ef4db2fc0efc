// MEL interpreter fuzzer: any source, run at top level of a fresh interpreter, ends
// in a result or in a clear error (a message, a line and column within the source,
// and its whole place, written as a report), never in a crash, a sanitizer report,
// an exception that escapes, a hang or unbounded memory (libFuzzer's -timeout and
// -rss_limit_mb catch the last two).
//
// The interpreter's own limits are lowered so that every run is short: the same
// checks end every loop and every copy, only sooner, and a run that libFuzzer's
// timeout still catches is one that no limit ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "mel/ErrorReport.h"
#include "mel/Interpreter.h"

namespace {

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "\n=== MEL fuzzer: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  halodeck::mel::UiModel ui;
  halodeck::mel::Interpreter mel(ui);
  mel.limits.maxLoopIterations = 10'000;
  mel.limits.maxStringLength = 1u << 20;
  mel.limits.maxArrayLength = 1u << 16;
  mel.limits.maxWork = 1ull << 22;
  const halodeck::mel::Outcome outcome = mel.run(source);
  // Whatever the script built, its layouts place it: the first windows' controls.
  size_t windows = 0;
  for (const auto& [name, window] : ui.windows) {
    if (++windows > 8) break;
    for (const auto& [control, rect] : ui.shownControls(name)) {
      if (rect.width < 0 || rect.height < 0)
        fault("a control placed with a negative size: " + control->name);
    }
  }
  if (outcome.ok) return 0;
  if (outcome.message.empty()) fault("an error without a message");
  if (outcome.line < 1 || outcome.column < 1)
    fault("an error without a line and column: " + outcome.message);
  if (mel.output().find("// Error: line ") == std::string::npos)
    fault("an error not reported in the output: " + outcome.message);
  if (outcome.places.empty()) fault("an error without its place: " + outcome.message);
  for (const halodeck::mel::SourcePlace& p : outcome.places) {
    if (p.line < 1 || p.column < 1 || p.textColumn < 1)
      fault("a place without a line and column: " + outcome.message);
  }
  const std::string report = halodeck::mel::errorReport(outcome, "fuzz.mel");
  const std::string first = halodeck::mel::placeName(outcome.places.front(), "fuzz.mel");
  if (report.rfind(first + ": error: ", 0) != 0)
    fault("a report that does not start with the error's place: " + report);
  return 0;
}
