// Parsed programs by source text. The host runs the same few hundred short
// command texts again and again; each is lexed and parsed once and its syntax
// tree shared by every later run. Only sources that parsed are kept, so every
// error is still found afresh, with its line and column.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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
  std::size_t size() const { return byUse_.size(); }

 private:
  struct Entry {
    std::string source;
    int maxNesting = 0;  // the nesting cap it was parsed under
    std::shared_ptr<const Program> program;
  };
  // Newest use first. List nodes stay where they are, so the index can key on
  // views of their sources and a lookup builds no string.
  using ByUse = std::list<Entry>;

  void add(std::string_view source, int maxNesting, std::shared_ptr<const Program> program);

  std::size_t maxEntries_;
  std::size_t maxSourceLength_;
  ByUse byUse_;
  std::unordered_map<std::string_view, ByUse::iterator> bySource_;
};

}  // namespace halodeck::mel::detail
