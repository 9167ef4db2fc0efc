#include "sweep/Invariants.h"

#include <algorithm>

#include "app/Trace.h"

namespace halodeck::tools::sweep {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The text of a failed command, from the simulator's description of the call; ""
// for a call that is no command.
std::string failedCommandText(const std::string& call) {
  const std::string prefix = "exec \"";
  if (call.compare(0, prefix.size(), prefix) != 0 || call.size() < prefix.size() + 1) return "";
  return call.substr(prefix.size(), call.size() - prefix.size() - 1);
}

void compareGestures(const RunRecord& r, const RunRecord& reference,
                     std::vector<std::string>& broken) {
  for (size_t g = 0; g < r.gestures.size(); ++g) {
    const GestureRecord& got = r.gestures[g];
    const GestureRecord* usual = g < reference.gestures.size() ? &reference.gestures[g] : nullptr;
    const std::string at = " at gesture " + std::to_string(g);
    for (const std::string& choice : got.choices)
      if (!usual || !contains(usual->choices, choice))
        broken.push_back(choice + at + ", which the fault-free run does not");
    for (const std::string& choice : got.unseen)
      if (usual && contains(usual->choices, choice) && !contains(usual->unseen, choice))
        broken.push_back(choice + at + ", which the screen did not show chosen at the release");
    if (usual && usual->toolGivenBack == 1 && got.toolGivenBack == 0)
      broken.push_back("after the release of gesture " + std::to_string(g) +
                       ": the current tool is not the one the menu scripts recorded");
    if (usual && usual->globals.empty() && !got.globals.empty())
      broken.push_back("after the release of gesture " + std::to_string(g) + ": " + got.globals);
  }
}

void compareExtraGestures(const RunRecord& r, const RunRecord& reference,
                          std::vector<std::string>& broken) {
  // A failed hide is issued again at the next press: the extra calls of the
  // failed commands' own text are not counted against the run.
  std::vector<std::string> calls = r.extraCalls;
  const std::vector<std::string>& usual = reference.extraCalls;
  for (const std::string& call : r.failedCalls) {
    const std::string failed = failedCommandText(call);
    if (calls == usual || failed.empty()) continue;
    const std::string line = sim::TraceEntry{"exec", failed, 0, 0}.json();
    long long extra = std::count(calls.begin(), calls.end(), line) -
                      std::count(usual.begin(), usual.end(), line);
    for (auto it = calls.begin(); extra > 0 && it != calls.end();) {
      if (*it == line) {
        it = calls.erase(it);
        --extra;
      } else {
        ++it;
      }
    }
  }
  if (calls != usual) {
    size_t i = 0;
    while (i < calls.size() && i < usual.size() && calls[i] == usual[i]) ++i;
    const std::string got = i < calls.size() ? calls[i] : "nothing";
    const std::string wanted = i < usual.size() ? usual[i] : "nothing";
    broken.push_back("the extra gestures' call " + std::to_string(i + 1) + " is " + got +
                     " where the fault-free run's is " + wanted);
  }
  for (size_t i = 0; i < r.pictures.size() || i < reference.pictures.size(); ++i) {
    const std::string got = i < r.pictures.size() ? r.pictures[i] : "";
    const std::string wanted = i < reference.pictures.size() ? reference.pictures[i] : "";
    if (got != wanted) {
      broken.push_back("the screen after the extra gestures' " +
                       firstLine(wanted.empty() ? got : wanted) +
                       " differs from the fault-free run's");
      break;
    }
  }
}

}  // namespace

std::vector<std::string> brokenInvariants(const std::string& trouble, const RunRecord& r,
                                          const RunRecord& reference) {
  if (!trouble.empty()) return {trouble};
  std::vector<std::string> broken;
  // The first planned call comes as in the fault-free run; a later one may not,
  // the first failure having changed what the plug-in does.
  if (!r.failedCalls.empty() && r.failedCalls.front().empty())
    broken.push_back("the run made " + std::to_string(r.counted) +
                     " calls and the planned call never came");
  compareGestures(r, reference, broken);
  for (const std::string& p : r.problems) broken.push_back(p);
  // A failed call that stops the scenario (a query whose result is refused, the
  // plug-in's load) leaves the rest of it unrun, and the extra gestures start from
  // another state: only what ran up to the stop is judged.
  if (r.stopped.empty() || !reference.stopped.empty()) compareExtraGestures(r, reference, broken);
  return broken;
}

}  // namespace halodeck::tools::sweep
