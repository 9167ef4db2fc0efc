// The floor the plug-in's handlers are set against: a recorded run of host calls,
// each command an MString built beforehand, handed to MGlobal in the same order
// with the same result type, into the same null host.
#pragma once

#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <cstddef>
#include <vector>

#include "NullHost.h"

namespace bench {

using halodeck::testsupport::NullHost;

class Floor {
 public:
  explicit Floor(const std::vector<NullHost::Call>& calls);
  void run();
  size_t commands() const { return commandCount_; }

 private:
  struct Prepared {
    MString text;
    halodeck::MelReply::Kind result;
    bool undo;
    bool info;
  };
  std::vector<Prepared> calls_;
  size_t commandCount_ = 0;
  double number_ = 0.0;
  int integer_ = 0;
  MString string_;
  MStringArray strings_;
};

}  // namespace bench
