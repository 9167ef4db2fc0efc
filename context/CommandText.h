// The text of the MEL command being issued, built from pieces in storage that is
// kept from one command to the next: once it has grown to the longest command, a
// gesture's commands are put together without touching the heap.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

namespace HaloDeckText {

// A piece written into a command as a MEL string literal, quotes included.
struct MelLiteral {
  explicit MelLiteral(const MString& literalText) : text(literalText) {}
  const MString& text;
};

// One piece of a command: text, a string, an int (written as plain decimal digits)
// or a string literal; the default piece adds nothing. A piece refers to what it was
// made from, so it lives only as long as the call it is an argument of.
class Piece {
 public:
  Piece();
  Piece(const char* text);             // NOLINT: implicit, so calls list plain values
  Piece(const MString& text);          // NOLINT
  Piece(int number);                   // NOLINT
  Piece(const MelLiteral& literal);    // NOLINT

  void appendTo(MString& command) const;

 private:
  enum Kind { kNothing, kChars, kString, kNumber, kLiteral };
  Kind kind_;
  const char* chars_;
  const MString* string_;
  int number_;
};

class CommandText {
 public:
  CommandText();

  // Replaces the text with the head and the pieces in order.
  CommandText& set(const char* head, const Piece& a = Piece(), const Piece& b = Piece(),
                   const Piece& c = Piece(), const Piece& d = Piece(),
                   const Piece& e = Piece(), const Piece& f = Piece());

  // Runs the text, with a result when one is asked for. The text is run from a copy
  // of its own, so a command issued from inside this one (a menu script that drives
  // the tool) builds in this storage without changing the text being run. The copy
  // goes into a second buffer that is kept too, so it costs no allocation once that
  // buffer has grown; only a command issued while another is running copies onto
  // the heap.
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

  MString text_;
  // The copy of the text being run, while running_ is true.
  MString runText_;
  bool running_;
};

}  // namespace HaloDeckText
