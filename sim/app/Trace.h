// The record of every call the plug-in makes into the host, in order.
#pragma once

#include <string>
#include <vector>

namespace halodeck::sim {

struct TraceEntry {
  // "exec", "info", "error", "dirty", "title", "help", "image", "cursor", "result",
  // "register", "deregister"
  std::string op;
  std::string text;      // command, message, title, help, image path, cursor or command name
  int display = 0;       // exec
  int undo = 0;          // exec
  int index = 0;         // image
  bool numeric = false;  // result: a number rather than text
  double number = 0.0;   // result

  // One JSON object, as a line of the trace file.
  std::string json() const;
};

class Trace {
 public:
  void add(TraceEntry entry);
  void clear() { entries_.clear(); }
  // Lets the oldest `count` entries go (all of them when there are fewer).
  void dropOldest(size_t count);
  const std::vector<TraceEntry>& entries() const { return entries_; }
  // The command texts of the "exec" entries, in order.
  std::vector<std::string> commands() const;
  // Every entry as JSON Lines.
  std::string jsonLines() const;

 private:
  std::vector<TraceEntry> entries_;
};

}  // namespace halodeck::sim
