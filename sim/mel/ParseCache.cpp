// The parse cache: a map from source text into a list kept in order of use.
#include "ParseCache.h"

#include <cstdint>

#include "Parser.h"
#include "StackGuard.h"

namespace halodeck::mel::detail {

namespace {

// Room for the frames between a lookup here and the start of a fresh parse.
constexpr std::uintptr_t kStackSlack = 16 * 1024;

// A fresh parse stops when the stack is nearly full at one of its nesting
// checks. The program records how deep its own parse went; when there is less
// room than that now, a fresh parse must decide whether this source still parses.
bool roomToParseAgain(const Program& program) {
  const std::uintptr_t here = stackPosition();
  const std::uintptr_t need = program.parseStackUse + kStackSlack;
  return here > need && !stackNearlyFullAt(here - need);
}

}  // namespace

std::shared_ptr<const Program> ParseCache::parse(std::string_view source, int maxNesting) {
  const auto found = index_.find(source);
  if (found != index_.end()) {
    const Entries::iterator entry = found->second;
    if (entry->maxNesting == maxNesting && roomToParseAgain(*entry->program)) {
      entries_.splice(entries_.begin(), entries_, entry);
      return entry->program;
    }
  }
  std::shared_ptr<const Program> program =
      std::make_shared<const Program>(parseProgram(source, maxNesting));
  if (found != index_.end()) {  // parsed again under another cap or with little stack left
    const Entries::iterator entry = found->second;
    entry->maxNesting = maxNesting;
    entry->program = program;
    entries_.splice(entries_.begin(), entries_, entry);
    return program;
  }
  if (maxEntries_ == 0 || source.size() > maxSourceLength_) return program;
  shrinkTo(maxEntries_ - 1);
  entries_.push_front(Entry{std::string(source), maxNesting, program});
  index_.emplace(entries_.front().source, entries_.begin());
  return program;
}

void ParseCache::setMaxEntries(std::size_t maxEntries) {
  maxEntries_ = maxEntries;
  shrinkTo(maxEntries);
}

void ParseCache::shrinkTo(std::size_t count) {
  while (entries_.size() > count) {
    index_.erase(entries_.back().source);
    entries_.pop_back();
  }
}

}  // namespace halodeck::mel::detail
