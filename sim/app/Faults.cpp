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
  armed_ = true;
  kinds_ = kinds;
  failAt_ = call;
  seen_ = 0;
  fired_ = false;
  failedCall_.clear();
  log_.clear();
}

void Faults::disarm() {
  armed_ = false;
  failAt_ = 0;
}

}  // namespace halodeck::sim
