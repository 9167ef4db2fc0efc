/*
 * Turns a run's record into one string of tagged items and reads it back, so the two functions
 * must agree on each tag letter. Order carries meaning: a G item opens a gesture, and the C, U, T
 * and V items after it belong to that gesture until the next G. The closing Z is what tells parse
 * that the record is whole.
 */
#include "sweep/Record.h"

#include <cstdlib>
#include <string_view>

namespace halodeck::tools::sweep {

namespace {

// The length counts the bytes of the text alone, so newlines inside it do no harm: tag C with
// "a\nb" appends "C 3\na\nb\n".
void put(std::string& out, char tag, std::string_view text) {
  out += tag;
  out += ' ';
  out += std::to_string(text.size());
  out += '\n';
  out.append(text.data(), text.size());
  out += '\n';
}

}  // namespace

std::string serialize(const RunRecord& r) {
  std::string out;
  for (const std::string& call : r.failedCalls) put(out, 'F', call);
  put(out, 'N', std::to_string(r.counted));
  put(out, 'E', r.stopped);
  for (const GestureRecord& gesture : r.gestures) {
    put(out, 'G', "");
    for (const std::string& c : gesture.choices) put(out, 'C', c);
    for (const std::string& u : gesture.unseen) put(out, 'U', u);
    put(out, 'T', std::to_string(gesture.toolGivenBack));
    put(out, 'V', gesture.globals);
  }
  for (const std::string& p : r.problems) put(out, 'P', p);
  for (const std::string& x : r.extraCalls) put(out, 'X', x);
  for (const std::string& s : r.pictures) put(out, 'S', s);
  put(out, 'Z', "");
  return out;
}

// Adds to the vectors already in `r`, so pass a fresh record. On false, `r` may hold the items
// read before the trouble.
bool parse(const std::string& in, RunRecord& r) {
  size_t at = 0;
  while (at < in.size()) {
    const char tag = in[at];
    const size_t newline = in.find('\n', at);
    // The digits start two bytes after the tag, so a newline any earlier means a header without
    // its space.
    if (newline == std::string::npos || newline < at + 2) return false;
    const size_t length = std::strtoull(in.c_str() + at + 2, nullptr, 10);
    // The first test keeps a huge length from wrapping the sum in the second. For "N 2\n17\n" the
    // newline is at 3, and 3 + 1 + 2 + 1 = 7 just fits the 7 bytes.
    if (length > in.size() || newline + 1 + length + 1 > in.size()) return false;
    std::string text = in.substr(newline + 1, length);
    at = newline + 1 + length + 1;
    const bool inGesture = !r.gestures.empty();
    switch (tag) {
      case 'F': r.failedCalls.push_back(std::move(text)); break;
      case 'N': r.counted = std::atoll(text.c_str()); break;
      case 'E': r.stopped = std::move(text); break;
      case 'G': r.gestures.emplace_back(); break;
      case 'C':
        if (!inGesture) return false;
        r.gestures.back().choices.push_back(std::move(text));
        break;
      case 'U':
        if (!inGesture) return false;
        r.gestures.back().unseen.push_back(std::move(text));
        break;
      case 'T':
        if (!inGesture) return false;
        r.gestures.back().toolGivenBack = std::atoi(text.c_str());
        break;
      case 'V':
        if (!inGesture) return false;
        r.gestures.back().globals = std::move(text);
        break;
      case 'P': r.problems.push_back(std::move(text)); break;
      case 'X': r.extraCalls.push_back(std::move(text)); break;
      case 'S': r.pictures.push_back(std::move(text)); break;
      case 'Z': return true;
      default: return false;
    }
  }
  return false;
}

}  // namespace halodeck::tools::sweep
