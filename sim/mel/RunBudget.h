// What a run of the interpreter may spend: the limits that stop a runaway script.
#pragma once

#include <cstddef>

#include "mel/Interpreter.h"

namespace halodeck::mel::detail {

// The spending of one outermost run (with everything it runs nested) against the
// interpreter's Limits: loop iterations, procedure calls and deferred commands
// (one tick each); units of work (source characters parsed, characters and
// elements copied or scanned); and how deep calls go. A run that goes past a limit
// is stopped, and catch lets the stop through.
class RunBudget {
 public:
  explicit RunBudget(const Limits& limits) : limits_(limits) {}

  // At the start of an outermost run: nothing spent, nothing stopped.
  void restart() {
    loops_ = 0;
    work_ = 0;
    stopping_ = false;
  }

  // One tick; false once the loop limit is passed.
  bool tick() { return ++loops_ <= limits_.maxLoopIterations; }
  // Work done; false once the work limit is passed.
  bool charge(size_t units) {
    work_ += units;
    return work_ <= limits_.maxWork;
  }
  // Whether this much more work stays within the limit; nothing is charged.
  bool affords(size_t units) const { return work_ + units <= limits_.maxWork; }
  // Whether code `calls` runs and procedure calls deep may go one deeper.
  bool deeper(int calls) const { return calls < limits_.maxCallDepth; }

  // A limit was passed: the run is stopping, and no catch holds it.
  void stop() { stopping_ = true; }
  bool stopping() const { return stopping_; }

 private:
  const Limits& limits_;
  long long loops_ = 0;
  unsigned long long work_ = 0;
  bool stopping_ = false;
};

}  // namespace halodeck::mel::detail
