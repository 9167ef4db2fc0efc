// Fault injection: makes one chosen call of the plug-in into the host fail, the way
// the host fails it. The simulator asks at every plug-in call of the four kinds
// below whether that call is the one; counting starts when a plan is armed.
#pragma once

#include <string>
#include <vector>

namespace halodeck::sim {

// The kinds of plug-in call that can be made to fail, as bits.
enum FaultKind : unsigned {
  kFaultExec = 1,    // MGlobal::executeCommand
  kFaultCursor = 2,  // the cursor position read (GetCursorPos)
  kFaultButton = 4,  // the button reads (GetKeyState, GetAsyncKeyState)
  kFaultSetter = 8,  // setTitleString, setHelpString, setImage, setCursor, setResult
  kFaultAllKinds = 15,
};

// Names of the kinds as the scenario command writes them ("exec", ...); 0 for a
// word that names none.
unsigned faultKindNamed(const std::string& word);

class Faults {
 public:
  // From now on, the `call`-th plug-in call (1 for the next) of the given kinds
  // fails; the calls before it are counted. With `call` 0 nothing fails and calls
  // are only counted. Replaces any plan armed before.
  void arm(long long call, unsigned kinds = kFaultAllKinds);
  // Nothing fails and nothing is counted.
  void disarm();
  // Keeps a description of every counted call from now on (for finding the call to
  // fail); off by default.
  void keepLog(bool keep) { keepLog_ = keep; }

  // True while a plan is armed: the simulator asks fails() only then.
  bool armed() const { return armed_; }
  // Counts a call of this kind; true when it is the one that fails. `describe`
  // gives the call's description, asked for only when it is needed.
  template <typename Describe>
  bool fails(FaultKind kind, const Describe& describe) {
    if (!armed_ || (kind & kinds_) == 0) return false;
    ++seen_;
    const bool hit = seen_ == failAt_;
    if (keepLog_ || hit) {
      std::string what = describe();
      if (hit) {
        failedCall_ = what;
        fired_ = true;
      }
      if (keepLog_) log_.push_back(std::move(what));
    }
    return hit;
  }

  // Calls counted since the plan was armed.
  long long seen() const { return seen_; }
  // Whether the chosen call has come and failed, and its description.
  bool fired() const { return fired_; }
  long long failedAt() const { return failAt_; }
  const std::string& failedCall() const { return failedCall_; }
  // The descriptions of the counted calls, in order, when keepLog is on.
  const std::vector<std::string>& log() const { return log_; }

 private:
  bool armed_ = false;
  bool keepLog_ = false;
  unsigned kinds_ = kFaultAllKinds;
  long long failAt_ = 0;
  long long seen_ = 0;
  bool fired_ = false;
  std::string failedCall_;
  std::vector<std::string> log_;
};

}  // namespace halodeck::sim
