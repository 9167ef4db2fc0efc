// The two kinds of pattern of the host's string functions: regular expressions
// (match, substitute) and wildcard patterns (gmatch).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halodeck::mel::detail {

// A regular expression as match and substitute read it:
//   c        the character c            .       any character
//   [abc]    one of them, with ranges   [^abc]  any other character
//   \c       c itself (\d \w \s: a digit, word character, blank)
//   ^ $      the start and the end of the text, first and last in the pattern
//   ( )      a group
//   * + ?    the item before, any number of times, at least once, at most once
// '|' is an ordinary character, as in the host's object paths ("^.*|").
// A pattern it cannot read throws MelError naming the problem.
class Regex {
 public:
  // `step` is called once per matching step, so that the caller can bound the
  // work of a pattern that backtracks a lot (it may throw to stop).
  Regex(const std::string& pattern, std::function<void()> step);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // The leftmost match in `text`, the longest that the greedy items give:
  // its first character and one past its last. False when there is none.
  bool search(const std::string& text, size_t& start, size_t& end);

 private:
  struct Item;
  struct Next;
  using Sequence = std::vector<Item>;

  Sequence parseSequence(size_t& at, bool inGroup);
  bool matchHere(const Sequence& seq, size_t i, size_t pos, const Next* next, size_t& end);
  bool repeatGroup(const Sequence& seq, size_t i, size_t pos, const Next* next, size_t& end);
  bool single(const Item& item, char c) const;

  std::string pattern_;
  std::function<void()> step_;
  std::unique_ptr<Sequence> items_;
  bool anchoredStart_ = false;
  bool anchoredEnd_ = false;
  const std::string* text_ = nullptr;
};

// A wildcard pattern as gmatch reads it: * any run of characters, ? any one,
// [abc] / [a-z] / [!abc] / [^abc] a set, \c the character c. Matches the whole text.
bool globMatch(const std::string& text, const std::string& pattern,
               const std::function<void()>& step);

}  // namespace halodeck::mel::detail
