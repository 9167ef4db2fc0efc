// A small backtracking regular-expression matcher and a wildcard matcher. Both
// report every step to their caller, which bounds the work a pattern may take;
// the regular expression also stops before the C++ stack runs out.
#include "Pattern.h"

#include <utility>

#include "CommandErrors.h"
#include "StackGuard.h"
#include "mel/Interpreter.h"

namespace halodeck::mel::detail {

namespace {

constexpr size_t npos = static_cast<size_t>(-1);

using Ranges = std::vector<std::pair<char, char>>;

bool inRanges(const Ranges& ranges, char c) {
  for (const auto& [low, high] : ranges) {
    if (c >= low && c <= high) return true;
  }
  return false;
}

// \d, \w and \s as ranges; false for any other escaped character.
bool escapeClass(char e, Ranges& ranges) {
  switch (e) {
    case 'd': ranges = {{'0', '9'}}; return true;
    case 'w': ranges = {{'a', 'z'}, {'A', 'Z'}, {'0', '9'}, {'_', '_'}}; return true;
    case 's': ranges = {{' ', ' '}, {'\t', '\r'}}; return true;
    default: return false;
  }
}

}  // namespace

struct Regex::Item {
  enum Kind { Char, Any, Class, Group } kind = Char;
  char c = 0;
  Ranges ranges;  // Class
  bool negated = false;
  Sequence group;       // Group
  char quantifier = 0;  // 0, '*', '+' or '?'
};

// What is left to match once a sequence is done: item i of `seq`, then `up`.
// For a repeated group (`loop`), item i is the group itself, to be tried again,
// unless the pass that just ended matched nothing since `loopStart`.
struct Regex::Next {
  const Sequence* seq;
  size_t i;
  const Next* up;
  bool loop;
  size_t loopStart;
};

Regex::Regex(const std::string& pattern, std::function<void()> step)
    : pattern_(pattern), step_(std::move(step)) {
  size_t at = 0;
  if (!pattern_.empty() && pattern_[0] == '^') {
    anchoredStart_ = true;
    at = 1;
  }
  items_ = std::make_unique<Sequence>(parseSequence(at, false));
}

Regex::~Regex() = default;

Regex::Sequence Regex::parseSequence(size_t& at, bool inGroup) {
  auto fail = [this](const std::string& why) {
    mel::fail("regular expression \"" + pattern_ + "\": " + why);
  };
  const std::string& p = pattern_;
  Sequence seq;
  while (at < p.size()) {
    const char c = p[at];
    if (c == ')') {
      if (!inGroup) fail("')' without '('");
      return seq;
    }
    Item item;
    if (c == '(') {
      ++at;
      item.kind = Item::Group;
      item.group = parseSequence(at, true);
      if (at >= p.size()) fail("'(' without ')'");
      ++at;
    } else if (c == '.') {
      item.kind = Item::Any;
      ++at;
    } else if (c == '[') {
      item.kind = Item::Class;
      ++at;
      if (at < p.size() && p[at] == '^') {
        item.negated = true;
        ++at;
      }
      bool first = true;
      for (;;) {
        if (at >= p.size()) fail("'[' without ']'");
        char low = p[at];
        if (low == ']' && !first) break;
        first = false;
        if (low == '\\' && at + 1 < p.size()) low = p[++at];
        char high = low;
        if (at + 2 < p.size() && p[at + 1] == '-' && p[at + 2] != ']') {
          high = p[at + 2];
          at += 2;
          if (high < low) fail(std::string("the range ") + low + "-" + high + " is backwards");
        }
        item.ranges.emplace_back(low, high);
        ++at;
      }
      ++at;  // ']'
    } else if (c == '\\') {
      if (at + 1 >= p.size()) fail("'\\' at the end");
      const char e = p[at + 1];
      at += 2;
      if (escapeClass(e, item.ranges)) {
        item.kind = Item::Class;
      } else {
        item.c = e;
      }
    } else if (c == '*' || c == '+' || c == '?') {
      fail(std::string("nothing to repeat before '") + c + "'");
    } else if (c == '$' && at + 1 == p.size() && !inGroup) {
      anchoredEnd_ = true;
      ++at;
      continue;
    } else {
      item.c = c;
      ++at;
    }
    if (at < p.size() && (p[at] == '*' || p[at] == '+' || p[at] == '?')) item.quantifier = p[at++];
    seq.push_back(std::move(item));
  }
  return seq;
}

bool Regex::single(const Item& item, char c) const {
  switch (item.kind) {
    case Item::Char: return c == item.c;
    case Item::Any: return true;
    case Item::Class: return inRanges(item.ranges, c) != item.negated;
    case Item::Group: return false;
  }
  return false;
}

bool Regex::matchHere(const Sequence& seq, size_t i, size_t pos, const Next* next, size_t& end) {
  step_();
  if (stackNearlyFull()) {
    fail("regular expression \"" + pattern_ + "\": too complex for a text this long");
  }
  const std::string& text = *text_;
  if (i == seq.size()) {
    if (!next) {
      if (anchoredEnd_ && pos != text.size()) return false;
      end = pos;
      return true;
    }
    if (!next->loop) return matchHere(*next->seq, next->i, pos, next->up, end);
    if (pos == next->loopStart) return matchHere(*next->seq, next->i + 1, pos, next->up, end);
    return repeatGroup(*next->seq, next->i, pos, next->up, end);
  }
  const Item& item = seq[i];
  const char q = item.quantifier;
  if (item.kind != Item::Group) {
    const size_t most = (q == '*' || q == '+') ? npos : 1;
    const size_t least = (q == '*' || q == '?') ? 0 : 1;
    size_t n = 0;
    while (n < most && pos + n < text.size() && single(item, text[pos + n])) {
      step_();
      ++n;
    }
    if (n < least) return false;
    for (size_t k = n + 1; k-- > least;) {  // the longest first
      if (matchHere(seq, i + 1, pos + k, next, end)) return true;
    }
    return false;
  }
  if (q == 0 || q == '?') {
    const Next after{&seq, i + 1, next, false, 0};
    if (matchHere(item.group, 0, pos, &after, end)) return true;
    return q == '?' && matchHere(seq, i + 1, pos, next, end);
  }
  if (q == '+') {
    const Next again{&seq, i, next, true, pos};
    return matchHere(item.group, 0, pos, &again, end);
  }
  return repeatGroup(seq, i, pos, next, end);
}

// Group i of `seq` once more and then again, or the items after it.
bool Regex::repeatGroup(const Sequence& seq, size_t i, size_t pos, const Next* next, size_t& end) {
  const Next again{&seq, i, next, true, pos};
  if (matchHere(seq[i].group, 0, pos, &again, end)) return true;
  return matchHere(seq, i + 1, pos, next, end);
}

bool Regex::search(const std::string& text, size_t& start, size_t& end) {
  text_ = &text;
  const size_t last = anchoredStart_ ? 0 : text.size();
  for (size_t from = 0; from <= last; ++from) {
    if (matchHere(*items_, 0, from, nullptr, end)) {
      start = from;
      text_ = nullptr;
      return true;
    }
  }
  text_ = nullptr;
  return false;
}

namespace {

// Whether the pattern's item at `p` takes character `c`; `length` is the
// item's length in the pattern.
bool globOne(const std::string& pattern, size_t p, char c, size_t& length) {
  const char first = pattern[p];
  if (first == '?') {
    length = 1;
    return true;
  }
  if (first == '\\' && p + 1 < pattern.size()) {
    length = 2;
    return pattern[p + 1] == c;
  }
  if (first == '[') {
    size_t at = p + 1;
    bool negated = false;
    if (at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^')) {
      negated = true;
      ++at;
    }
    bool found = false;
    bool firstInSet = true;
    while (at < pattern.size() && (pattern[at] != ']' || firstInSet)) {
      firstInSet = false;
      char low = pattern[at];
      char high = low;
      if (at + 2 < pattern.size() && pattern[at + 1] == '-' && pattern[at + 2] != ']') {
        high = pattern[at + 2];
        at += 2;
      }
      if (c >= low && c <= high) found = true;
      ++at;
    }
    if (at < pattern.size()) {  // a set closed by ']'
      length = at + 1 - p;
      return found != negated;
    }
    // '[' without ']' is the character itself
  }
  length = 1;
  return first == c;
}

}  // namespace

bool globMatch(const std::string& text, const std::string& pattern,
               const std::function<void()>& step) {
  size_t t = 0, p = 0;
  size_t starP = npos, starT = 0;  // the last '*' seen, and where in the text it stood
  while (t < text.size()) {
    step();
    size_t length = 0;
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && globOne(pattern, p, text[t], length)) {
      p += length;
      ++t;
    } else if (starP != npos) {  // let the last '*' take one character more
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace halodeck::mel::detail
