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
  // characters. When full, the less recently used half is dropped.
  ParseCache(std::size_t maxEntries, std::size_t maxSourceLength)
      : maxEntries_(maxEntries), maxSourceLength_(maxSourceLength) {}

  // The program of `source`, as parseProgram(source, maxNesting) gives it (it
  // throws the same SyntaxError), taken from the cache when it is there.
  std::shared_ptr<const Program> parse(std::string_view source, int maxNesting);

  // Keeps no more than this many programs from now on; 0 turns the cache off.
  void setMaxEntries(std::size_t maxEntries);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string source;
    std::size_t hash = 0;
    int maxNesting = 0;  // the nesting cap it was parsed under
    std::shared_ptr<const Program> program;
    std::uint64_t lastUse = 0;
  };

  Entry* find(std::string_view source, std::size_t hash);
  void add(std::string_view source, std::size_t hash, int maxNesting,
           std::shared_ptr<const Program> program);
  void keepNewest(std::size_t count);
  void reindex(std::size_t slotCount);

  std::size_t maxEntries_;
  std::size_t maxSourceLength_;
  std::vector<Entry> entries_;
  // Open addressing with linear probing: position in entries_ + 1, 0 for free.
  // At most half full, a power of two in size.
  std::vector<std::uint32_t> slots_;
  std::uint64_t clock_ = 0;  // counts lookups, to order entries by last use
};

}  // namespace halodeck::mel::detail
