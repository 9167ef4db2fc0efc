#include "app/Faults.h"

namespace halodeck::sim {

unsigned faultKindNamed(const std::string& word) {
  if (word == "exec") return kFaultExec;
  if (word == "cursor") return kFaultCursor;
  if (word == "button") return kFaultButton;
  if (word == "setter") return kFaultSetter;
  return 0;
}

void Faults::arm(long long call, unsigned kinds) {
  plans_.clear();
  seen_ = 0;
  lastFailedAt_ = 0;
  lastFailedCall_.clear();
  log_.clear();
  add(call, kinds);
}

void Faults::add(long long call, unsigned kinds) {
  if (!armed_) {
    plans_.clear();
    seen_ = 0;
    lastFailedAt_ = 0;
    lastFailedCall_.clear();
    log_.clear();
  }
  armed_ = true;
  FaultPlan plan;
  plan.failAt = call;
  plan.kinds = kinds;
  plans_.push_back(plan);
}

void Faults::disarm() { armed_ = false; }

bool Faults::fired() const {
  if (plans_.empty()) return false;
  for (const FaultPlan& plan : plans_)
    if (!plan.fired) return false;
  return true;
}

const std::string& Faults::failedCall() const {
  static const std::string none;
  return plans_.empty() ? none : plans_.front().failedCall;
}

}  // namespace halodeck::sim
