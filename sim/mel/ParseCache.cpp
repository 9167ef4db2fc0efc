// The parse cache: entries in a vector, found through a small open-addressing
// index (a hit costs one hash of the source and one comparison).
#include "ParseCache.h"

#include <algorithm>
#include <functional>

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
  const std::size_t hash = std::hash<std::string_view>{}(source);
  Entry* entry = find(source, hash);
  if (entry && entry->maxNesting == maxNesting && roomToParseAgain(*entry->program)) {
    entry->lastUse = ++clock_;
    return entry->program;
  }
  std::shared_ptr<const Program> program =
      std::make_shared<const Program>(parseProgram(source, maxNesting));
  if (entry) {  // parsed again under another cap, or with little stack left
    entry->maxNesting = maxNesting;
    entry->program = program;
    entry->lastUse = ++clock_;
  } else {
    add(source, hash, maxNesting, program);
  }
  return program;
}

void ParseCache::setMaxEntries(std::size_t maxEntries) {
  if (maxEntries == maxEntries_) return;
  maxEntries_ = maxEntries;
  if (entries_.size() > maxEntries_) keepNewest(maxEntries_);
}

ParseCache::Entry* ParseCache::find(std::string_view source, std::size_t hash) {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {  // ends: a slot is always free
    const std::uint32_t slot = slots_[at];
    if (slot == 0) return nullptr;
    Entry& e = entries_[slot - 1];
    if (e.hash == hash && e.source == source) return &e;
  }
}

void ParseCache::add(std::string_view source, std::size_t hash, int maxNesting,
                     std::shared_ptr<const Program> program) {
  if (entries_.size() >= maxEntries_) keepNewest(maxEntries_ / 2);
  if (2 * (entries_.size() + 1) > slots_.size()) reindex(std::max<std::size_t>(16, 2 * slots_.size()));
  entries_.push_back(Entry{std::string(source), hash, maxNesting, std::move(program), ++clock_});
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at] != 0) at = (at + 1) & mask;
  slots_[at] = static_cast<std::uint32_t>(entries_.size());
}

void ParseCache::keepNewest(std::size_t count) {
  if (entries_.size() > count) {
    std::nth_element(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(count),
                     entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.lastUse > b.lastUse; });
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(count), entries_.end());
  }
  if (entries_.empty()) {
    slots_ = {};  // turned off or emptied: give the index back too
    return;
  }
  reindex(slots_.size());
}

void ParseCache::reindex(std::size_t slotCount) {
  slots_.assign(slotCount, 0);
  const std::size_t mask = slotCount - 1;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    std::size_t at = entries_[k].hash & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = static_cast<std::uint32_t>(k + 1);
  }
}

}  // namespace halodeck::mel::detail
