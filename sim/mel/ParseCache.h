// Parsed programs by source text. The host runs the same few hundred short
// command texts again and again; each is lexed and parsed once and its syntax
// tree shared by every later run. Only sources that parsed are kept, so every
// error is still found afresh, with its line and column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Ast.h"

namespace halodeck::mel::detail {

class ParseCache {
 public:
  // At most `maxEntries` programs, each of a source of at most `maxSourceLength`
  // characters. When full, the least recently used one makes room: one at a
  // time, so that no single run pays for dropping many.
  ParseCache(std::size_t maxEntries, std::size_t maxSourceLength)
      : maxEntries_(maxEntries), maxSourceLength_(maxSourceLength) {}

  // The program of `source`, as parseProgram(source, maxNesting) gives it (it
  // throws the same SyntaxError), taken from the cache when it is there.
  std::shared_ptr<const Program> parse(std::string_view source, int maxNesting);

  // Keeps no more than this many programs from now on; 0 turns the cache off.
  void setMaxEntries(std::size_t maxEntries);
  std::size_t size() const { return entries_.size(); }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  struct Entry {
    std::string source;
    std::size_t hash = 0;
    int maxNesting = 0;  // the nesting cap it was parsed under
    std::shared_ptr<const Program> program;
    std::uint32_t newer = kNone;  // neighbours in the order of use
    std::uint32_t older = kNone;
  };

  std::uint32_t find(std::string_view source, std::size_t hash) const;
  void add(std::string_view source, std::size_t hash, int maxNesting,
           std::shared_ptr<const Program> program);
  void markUsed(std::uint32_t at);
  void unlink(std::uint32_t at);
  void linkAsNewest(std::uint32_t at);
  void index(std::uint32_t at);
  void unindex(std::uint32_t at);
  void reindex(std::size_t slotCount);

  std::size_t maxEntries_;
  std::size_t maxSourceLength_;
  std::vector<Entry> entries_;  // grows up to maxEntries_; then places are reused
  std::uint32_t newest_ = kNone;
  std::uint32_t oldest_ = kNone;
  // Open addressing with linear probing: a place in entries_ + 1, 0 for free.
  // At most half full, a power of two in size.
  std::vector<std::uint32_t> slots_;
};

}  // namespace halodeck::mel::detail
