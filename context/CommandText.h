// How the context writes its MEL commands. There are two ways, and only two:
//
// - A command that carries a value (a name, a number, a label) is built from its
//   pieces in the context's CommandText and run from there: set(head, pieces...)
//   then run(). The storage is kept from one command to the next, so once it has
//   grown to the longest command a gesture's commands are put together without
//   touching the heap.
// - A command that is the same at every run is a constant MString, built once on
//   first use (a function-local static, or the per-slot table of
//   SlotWindowCommands, composed from the same pieces) and handed to the host as it
//   stands. It needs no building per run, and handing a kept string over costs no
//   copy of its text.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "MelText.h"

namespace HaloDeckText {

// A piece written into a command as a MEL string literal, quotes included.
struct MelLiteral {
  explicit MelLiteral(const MString& literalText) : text(literalText) {}
  const MString& text;
};

// One piece of a command: text, a string, an int (written as plain decimal digits)
// or a string literal; the default piece adds nothing. A piece refers to what it was
// made from, so it lives only as long as the call it is an argument of. Defined
// here, so that a call's pieces are written straight into the text.
class Piece {
 public:
  Piece() : kind_(kNothing), chars_(0), string_(0), number_(0) {}
  // Implicit, so that a call lists plain values.
  Piece(const char* text) : kind_(kChars), chars_(text), string_(0), number_(0) {}  // NOLINT
  Piece(const MString& text)                                                        // NOLINT
      : kind_(kString), chars_(0), string_(&text), number_(0) {}
  Piece(int number) : kind_(kNumber), chars_(0), string_(0), number_(number) {}  // NOLINT
  Piece(const MelLiteral& literal)                                               // NOLINT
      : kind_(kLiteral), chars_(0), string_(&literal.text), number_(0) {}

  void appendTo(MString& command) const {
    switch (kind_) {
      case kChars: command += chars_; break;
      case kString: command += *string_; break;
      case kNumber: command += number_; break;
      case kLiteral: appendMelStringLiteral(command, *string_); break;
      case kNothing: break;
    }
  }

 private:
  enum Kind { kNothing, kChars, kString, kNumber, kLiteral };
  Kind kind_;
  const char* chars_;
  const MString* string_;
  int number_;
};

// Replaces the text with the head and the pieces in order: the one way a command's
// text is put together, for a command to run now and for a constant alike.
inline void compose(MString& text, const char* head, const Piece& a = Piece(),
                    const Piece& b = Piece(), const Piece& c = Piece(), const Piece& d = Piece(),
                    const Piece& e = Piece(), const Piece& f = Piece()) {
  text = head;
  a.appendTo(text);
  b.appendTo(text);
  c.appendTo(text);
  d.appendTo(text);
  e.appendTo(text);
  f.appendTo(text);
}

class CommandText {
 public:
  CommandText();

  // Replaces the text with the head and the pieces in order.
  CommandText& set(const char* head, const Piece& a = Piece(), const Piece& b = Piece(),
                   const Piece& c = Piece(), const Piece& d = Piece(), const Piece& e = Piece(),
                   const Piece& f = Piece()) {
    compose(texts_[building_], head, a, b, c, d, e, f);
    return *this;
  }

  // Runs the text, with a result when one is asked for. The text is taken out of
  // the storage for the run and put back after it, so a command issued from inside
  // this one (a menu script that drives the tool) builds in storage of its own and
  // cannot change the text being run. Taking out is a switch to the second of two
  // kept buffers, with no copy; only a command issued while another runs is copied
  // for its run (onto the heap, for a text past the string's own small buffer).
  MStatus run();
  MStatus run(double& result);
  MStatus run(int& result);
  MStatus run(MString& result);
  MStatus run(MStringArray& result);

 private:
  class Running;
  friend class Running;

  // Built for one context and never copied.
  CommandText(const CommandText&);
  CommandText& operator=(const CommandText&);

  // Two buffers: set() writes texts_[building_]; while the outermost run lasts, the
  // other one holds the text being run and running_ is true.
  MString texts_[2];
  int building_;
  bool running_;
};

}  // namespace HaloDeckText
