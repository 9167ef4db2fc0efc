#include "CommandText.h"

#include "host/HostMel.h"

namespace HaloDeckText {

// The text handed to the host for one run. The outermost run takes the buffer it
// runs out of use, so that set() writes the other one until the run is over; a run
// inside it (the other buffer is then the one being built) runs a copy of its own.
class CommandText::Running {
 public:
  explicit Running(CommandText& owner)
      : owner_(owner), outermost_(!owner.running_), buffer_(owner.building_) {
    if (outermost_) {
      owner_.running_ = true;
      owner_.building_ = 1 - buffer_;
    } else {
      nested_ = owner_.texts_[buffer_];
    }
  }
  ~Running() {
    if (!outermost_) return;
    owner_.building_ = buffer_;
    owner_.running_ = false;
  }
  const MString& text() const { return outermost_ ? owner_.texts_[buffer_] : nested_; }

 private:
  Running(const Running&);
  Running& operator=(const Running&);

  CommandText& owner_;
  const bool outermost_;
  const int buffer_;
  MString nested_;
};

CommandText::CommandText() : building_(0), running_(false) {}

MStatus CommandText::run() {
  const Running running(*this);
  return HaloDeckHost::runMel(running.text());
}

MStatus CommandText::run(double& result) {
  const Running running(*this);
  return HaloDeckHost::runMel(running.text(), result);
}

MStatus CommandText::run(int& result) {
  const Running running(*this);
  return HaloDeckHost::runMel(running.text(), result);
}

MStatus CommandText::run(MString& result) {
  const Running running(*this);
  return HaloDeckHost::runMel(running.text(), result);
}

MStatus CommandText::run(MStringArray& result) {
  const Running running(*this);
  return HaloDeckHost::runMel(running.text(), result);
}

}  // namespace HaloDeckText
