#include "CommandText.h"

#include "MelText.h"
#include "host/HostMel.h"

namespace HaloDeckText {

Piece::Piece() : kind_(kNothing), chars_(0), string_(0), number_(0) {}
Piece::Piece(const char* text) : kind_(kChars), chars_(text), string_(0), number_(0) {}
Piece::Piece(const MString& text) : kind_(kString), chars_(0), string_(&text), number_(0) {}
Piece::Piece(int number) : kind_(kNumber), chars_(0), string_(0), number_(number) {}
Piece::Piece(const MelLiteral& literal)
    : kind_(kLiteral), chars_(0), string_(&literal.text), number_(0) {}

void Piece::appendTo(MString& command) const {
  switch (kind_) {
    case kChars:
      command += chars_;
      break;
    case kString:
      command += *string_;
      break;
    case kNumber:
      command += number_;
      break;
    case kLiteral:
      appendMelStringLiteral(command, *string_);
      break;
    case kNothing:
      break;
  }
}

// The text handed to the host for one run: the command text copied into the kept
// run buffer, or, when that buffer is in use by a run further out, into a copy of
// its own.
class CommandText::Running {
 public:
  explicit Running(CommandText& owner) : owner_(owner), usesRunBuffer_(!owner.running_) {
    if (usesRunBuffer_) {
      owner_.running_ = true;
      owner_.runText_ = owner_.text_;
    } else {
      nested_ = owner_.text_;
    }
  }
  ~Running() {
    if (usesRunBuffer_) owner_.running_ = false;
  }
  const MString& text() const { return usesRunBuffer_ ? owner_.runText_ : nested_; }

 private:
  Running(const Running&);
  Running& operator=(const Running&);

  CommandText& owner_;
  const bool usesRunBuffer_;
  MString nested_;
};

CommandText::CommandText() : running_(false) {}

CommandText& CommandText::set(const char* head, const Piece& a, const Piece& b, const Piece& c,
                              const Piece& d, const Piece& e, const Piece& f) {
  text_ = head;
  a.appendTo(text_);
  b.appendTo(text_);
  c.appendTo(text_);
  d.appendTo(text_);
  e.appendTo(text_);
  f.appendTo(text_);
  return *this;
}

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
