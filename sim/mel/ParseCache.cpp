// The parse cache: entries in a vector, linked in the order of use, and found
// through an open-addressing index (a hit costs one hash of the source and one
// comparison).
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
  const std::uint32_t at = find(source, hash);
  if (at != kNone && entries_[at].maxNesting == maxNesting &&
      roomToParseAgain(*entries_[at].program)) {
    markUsed(at);
    return entries_[at].program;
  }
  std::shared_ptr<const Program> program =
      std::make_shared<const Program>(parseProgram(source, maxNesting));
  if (at != kNone) {  // parsed again under another cap, or with little stack left
    entries_[at].maxNesting = maxNesting;
    entries_[at].program = program;
    markUsed(at);
  } else {
    add(source, hash, maxNesting, program);
  }
  return program;
}

void ParseCache::setMaxEntries(std::size_t maxEntries) {
  if (maxEntries == maxEntries_) return;
  maxEntries_ = maxEntries;
  if (entries_.size() <= maxEntries_) return;
  // Keep the newest, in a vector of their own, and link and index them anew.
  std::vector<Entry> kept;
  kept.reserve(maxEntries_);
  for (std::uint32_t at = newest_; at != kNone && kept.size() < maxEntries_; at = entries_[at].older) {
    kept.push_back(std::move(entries_[at]));
  }
  entries_ = std::move(kept);
  newest_ = oldest_ = kNone;
  for (std::uint32_t at = static_cast<std::uint32_t>(entries_.size()); at-- > 0;) linkAsNewest(at);
  if (entries_.empty()) {
    slots_ = {};  // turned off: give the index back too
  } else {
    reindex(slots_.size());
  }
}

std::uint32_t ParseCache::find(std::string_view source, std::size_t hash) const {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {  // ends: a slot is always free
    if (slots_[i] == 0) return kNone;
    const std::uint32_t at = slots_[i] - 1;
    if (entries_[at].hash == hash && entries_[at].source == source) return at;
  }
}

void ParseCache::add(std::string_view source, std::size_t hash, int maxNesting,
                     std::shared_ptr<const Program> program) {
  std::uint32_t at;
  if (entries_.size() < maxEntries_) {
    if (2 * (entries_.size() + 1) > slots_.size()) reindex(std::max<std::size_t>(16, 2 * slots_.size()));
    at = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  } else {  // full: the least recently used one makes room
    at = oldest_;
    unindex(at);
    unlink(at);
  }
  Entry& e = entries_[at];
  e.source.assign(source.data(), source.size());
  e.hash = hash;
  e.maxNesting = maxNesting;
  e.program = std::move(program);
  linkAsNewest(at);
  index(at);
}

void ParseCache::markUsed(std::uint32_t at) {
  if (at == newest_) return;
  unlink(at);
  linkAsNewest(at);
}

void ParseCache::unlink(std::uint32_t at) {
  Entry& e = entries_[at];
  if (e.newer != kNone) entries_[e.newer].older = e.older; else newest_ = e.older;
  if (e.older != kNone) entries_[e.older].newer = e.newer; else oldest_ = e.newer;
  e.newer = e.older = kNone;
}

void ParseCache::linkAsNewest(std::uint32_t at) {
  Entry& e = entries_[at];
  e.newer = kNone;
  e.older = newest_;
  if (newest_ != kNone) entries_[newest_].newer = at; else oldest_ = at;
  newest_ = at;
}

void ParseCache::index(std::uint32_t at) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = entries_[at].hash & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = at + 1;
}

// Frees the entry's slot and moves later slots of the same run back into the
// gap, so that every entry stays reachable from its home slot.
void ParseCache::unindex(std::uint32_t at) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t gap = entries_[at].hash & mask;
  while (slots_[gap] != at + 1) gap = (gap + 1) & mask;
  slots_[gap] = 0;
  for (std::size_t i = (gap + 1) & mask; slots_[i] != 0; i = (i + 1) & mask) {
    const std::size_t home = entries_[slots_[i] - 1].hash & mask;
    const bool homeInGapToHere = gap < i ? (gap < home && home <= i) : (gap < home || home <= i);
    if (homeInGapToHere) continue;  // moving it before its home would lose it
    slots_[gap] = slots_[i];
    slots_[i] = 0;
    gap = i;
  }
}

void ParseCache::reindex(std::size_t slotCount) {
  slots_.assign(slotCount, 0);
  for (std::uint32_t at = 0; at < entries_.size(); ++at) index(at);
}

}  // namespace halodeck::mel::detail
