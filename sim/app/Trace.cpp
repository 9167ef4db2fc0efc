#include "app/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace halodeck::sim {

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

// JSON has no infinities or NaN; they are written as null.
std::string jsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[32];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

}  // namespace

std::string TraceEntry::json() const {
  std::string line = "{\"op\":" + quoted(op);
  if (op == "exec") {
    line += ",\"cmd\":" + quoted(text) + ",\"display\":" + std::to_string(display) +
            ",\"undo\":" + std::to_string(undo);
  } else if (op == "image") {
    line += ",\"path\":" + quoted(text) + ",\"index\":" + std::to_string(index);
  } else if (op == "cursor") {
    line += ",\"name\":" + quoted(text);
  } else if (op == "result") {
    line += ",\"value\":" + (numeric ? jsonNumber(number) : quoted(text));
  } else if (op == "register" || op == "deregister") {
    line += ",\"name\":" + quoted(text);
  } else if (op != "dirty") {
    line += ",\"text\":" + quoted(text);
  }
  return line + "}";
}

void Trace::dropOldest(size_t count) {
  entries_.erase(entries_.begin(),
                 entries_.begin() + static_cast<std::ptrdiff_t>(std::min(count, entries_.size())));
}

void Trace::add(TraceEntry entry) {
  // A trace only grows, by about a hundred entries a pointer event: growing by
  // four moves each entry a third of a time on average instead of once, and
  // the capacity not yet written to is address space, not memory in use.
  if (entries_.size() == entries_.capacity()) {
    entries_.reserve(std::max<std::size_t>(256, 4 * entries_.capacity()));
  }
  entries_.push_back(std::move(entry));
}

std::vector<std::string> Trace::commands() const {
  std::vector<std::string> out;
  for (const TraceEntry& e : entries_)
    if (e.op == "exec") out.push_back(e.text);
  return out;
}

std::string Trace::jsonLines() const {
  std::string out;
  for (const TraceEntry& e : entries_) out += e.json() + "\n";
  return out;
}

}  // namespace halodeck::sim
