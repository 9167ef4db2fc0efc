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

// One plan: the `failAt`-th call of the given kinds, counted from the arming.
struct FaultPlan {
  long long failAt = 0;
  unsigned kinds = kFaultAllKinds;
  long long seen = 0;  // calls of these kinds counted so far
  bool fired = false;
  std::string failedCall;  // the description of the call that failed
};

class Faults {
 public:
  // From now on, the `call`-th plug-in call (1 for the next) of the given kinds
  // fails; the calls before it are counted. With `call` 0 nothing fails and calls
  // are only counted. Replaces every plan armed before.
  void arm(long long call, unsigned kinds = kFaultAllKinds);
  // One more plan beside those armed (arms when none is): several calls of one
  // run can fail, each plan counting its own kinds from the moment it was added.
  void add(long long call, unsigned kinds = kFaultAllKinds);
  // Nothing fails and nothing is counted.
  void disarm();
  // Keeps a description of every counted call from now on (for finding the call to
  // fail); off by default.
  void keepLog(bool keep) { keepLog_ = keep; }

  // True while a plan is armed: the simulator asks fails() only then.
  bool armed() const { return armed_; }
  // Counts a call of this kind; true when it is one that fails. `describe` gives
  // the call's description, asked for only when it is needed.
  template <typename Describe>
  bool fails(FaultKind kind, const Describe& describe) {
    if (!armed_) return false;
    ++seen_;
    bool hit = false;
    for (FaultPlan& plan : plans_) {
      if ((kind & plan.kinds) == 0) continue;
      ++plan.seen;
      if (plan.seen == plan.failAt) hit = true;
    }
    if (keepLog_ || hit) {
      std::string what = describe();
      if (hit) {
        for (FaultPlan& plan : plans_)
          if ((kind & plan.kinds) != 0 && plan.seen == plan.failAt && !plan.fired) {
            plan.fired = true;
            plan.failedCall = what;
            lastFailedAt_ = plan.failAt;
          }
        lastFailedCall_ = what;
      }
      if (keepLog_) log_.push_back(std::move(what));
    }
    return hit;
  }

  // Calls counted (of any kind) since the plans were armed.
  long long seen() const { return seen_; }
  // Whether a chosen call has come and failed; with several plans, whether every
  // one has.
  bool fired() const;
  // The number (as its plan counts) and the description of the call that failed
  // last; the description of the first plan's call (or "" before it came).
  long long failedAt() const { return lastFailedAt_; }
  const std::string& lastFailedCall() const { return lastFailedCall_; }
  const std::string& failedCall() const;
  const std::vector<FaultPlan>& plans() const { return plans_; }
  // The descriptions of the counted calls, in order, when keepLog is on.
  const std::vector<std::string>& log() const { return log_; }

 private:
  bool armed_ = false;
  bool keepLog_ = false;
  std::vector<FaultPlan> plans_;
  long long seen_ = 0;
  long long lastFailedAt_ = 0;
  std::string lastFailedCall_;
  std::vector<std::string> log_;
};

}  // namespace halodeck::sim
