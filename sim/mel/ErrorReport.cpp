// Writes an error's chain of places in the compilers' shape.
#include "ErrorReport.h"

namespace halodeck::mel {

namespace {

// How a place led to the one before it, written inline: "called from", ...
const char* stepTo(Via via) {
  switch (via) {
    case Via::Call: return "called from";
    case Via::Eval: return "evaluated at";
    case Via::Deferred: return "deferred at";
    case Via::Source: return "sourced at";
    case Via::Command: return "run by the command at";
  }
  return "from";
}

// The place's line under a gutter with its number, and a caret under its column:
//     4 |   fooBar 1 2;
//       |   ^
std::string shownLine(const SourcePlace& place) {
  if (place.line < 1 || place.text.empty()) return "";
  std::string number = std::to_string(place.line);
  if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
  const bool cut = place.textColumn > 1;  // the line's start is not shown
  std::string out = number + " | " + (cut ? "..." : "") + place.text + "\n";
  if (place.column < 1) return out;
  std::string pad(cut ? 3 : 0, ' ');
  const size_t before =
      place.column > place.textColumn ? static_cast<size_t>(place.column - place.textColumn) : 0;
  for (size_t k = 0; k < before; ++k) {
    const char c = k < place.text.size() ? place.text[k] : ' ';
    // A tab stays a tab, so the caret lines up however tabs are shown; the
    // continuation bytes of a UTF-8 character take no room of their own.
    if (c == '\t') {
      pad += '\t';
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      pad += ' ';
    }
  }
  return out + std::string(number.size(), ' ') + " | " + pad + "^\n";
}

}  // namespace

std::string placeName(const SourcePlace& place, std::string_view unnamed) {
  std::string out(place.file.empty() ? unnamed : std::string_view(place.file));
  if (place.line > 0) {
    out += ":" + std::to_string(place.line);
    if (place.column > 0) out += ":" + std::to_string(place.column);
  }
  return out;
}

const char* noteOn(Via via) {
  switch (via) {
    case Via::Call: return "called from here";
    case Via::Eval: return "evaluated here";
    case Via::Deferred: return "deferred here";
    case Via::Source: return "sourced here";
    case Via::Command: return "run by this command";
  }
  return "from here";
}

std::string errorReport(const Outcome& o, std::string_view unnamed) {
  const std::string& cause = o.cause.empty() ? o.message : o.cause;
  if (o.places.empty()) {
    SourcePlace here;
    here.line = o.line;
    here.column = o.column;
    return placeName(here, unnamed) + ": error: " + cause + "\n";
  }
  std::string out;
  for (size_t k = 0; k < o.places.size(); ++k) {
    const SourcePlace& p = o.places[k];
    out += placeName(p, unnamed);
    out += k == 0 ? ": error: " + cause : std::string(": note: ") + noteOn(p.via);
    out += "\n";
    out += shownLine(p);
  }
  return out;
}

std::string placesInline(const std::vector<SourcePlace>& places, std::size_t from, std::size_t to,
                         std::string_view unnamed) {
  std::string out;
  for (size_t k = from; k < to && k < places.size(); ++k) {
    if (!out.empty()) out += ", ";
    out += stepTo(places[k].via);
    out += " ";
    out += placeName(places[k], unnamed);
  }
  return out;
}

}  // namespace halodeck::mel
