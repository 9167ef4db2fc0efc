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
  if (maxEntries_ == 0 || source.size() > maxSourceLength_) {
    return std::make_shared<const Program>(parseProgram(source, maxNesting));
  }
  const auto found = bySource_.find(source);
  if (found != bySource_.end()) {
    const ByUse::iterator entry = found->second;
    byUse_.splice(byUse_.begin(), byUse_, entry);
    if (entry->maxNesting == maxNesting && roomToParseAgain(*entry->program)) return entry->program;
    // Parsed again under another cap, or with little stack left.
    entry->program = std::make_shared<const Program>(parseProgram(source, maxNesting));
    entry->maxNesting = maxNesting;
    return entry->program;
  }
  std::shared_ptr<const Program> program =
      std::make_shared<const Program>(parseProgram(source, maxNesting));
  add(source, maxNesting, program);
  return program;
}

void ParseCache::setMaxEntries(std::size_t maxEntries) {
  maxEntries_ = maxEntries;
  while (byUse_.size() > maxEntries_) {
    bySource_.erase(byUse_.back().source);
    byUse_.pop_back();
  }
}

void ParseCache::add(std::string_view source, int maxNesting,
                     std::shared_ptr<const Program> program) {
  // When full, the least recently used entry makes room: one at a time, so that
  // no single run pays for dropping many.
  if (byUse_.size() >= maxEntries_) {
    bySource_.erase(byUse_.back().source);
    byUse_.pop_back();
  }
  byUse_.push_front(Entry{std::string(source), maxNesting, std::move(program)});
  bySource_.emplace(byUse_.front().source, byUse_.begin());
}

}  // namespace halodeck::mel::detail
