// The text of the MEL command being issued, built from pieces in storage that is
// kept from one command to the next: once it has grown to the longest command, a
// gesture's commands are put together without touching the heap.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>

#include <utility>

#include "host/HostMel.h"

namespace HaloDeckText {

// A piece written into a command as a MEL string literal, quotes included.
struct MelLiteral {
  const MString& text;
};

class CommandText {
 public:
  // Replaces the text with the pieces in order: text, strings, integers (as plain
  // decimal digits) and string literals.
  template <typename... Pieces>
  CommandText& set(const char* head, const Pieces&... pieces) {
    text_ = head;
    (add(pieces), ...);
    return *this;
  }

  // Runs the text, with a result when one is asked for. The text is taken out of
  // the storage for the run and put back after it, so a command issued from inside
  // this one (a menu script that drives the tool) builds in storage of its own and
  // cannot change the text being run.
  template <typename... Result>
  MStatus run(Result&... result) {
    MString text(std::move(text_));
    const MStatus status = HaloDeckHost::runMel(text, result...);
    text_ = std::move(text);
    return status;
  }

 private:
  void add(const char* piece) { text_ += piece; }
  void add(const MString& piece) { text_ += piece; }
  void add(int piece) { text_ += piece; }
  void add(const MelLiteral& piece);

  MString text_;
};

}  // namespace HaloDeckText
