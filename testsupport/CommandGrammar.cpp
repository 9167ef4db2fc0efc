/*
 * Recognises the commands a plug-in runs by matching each against a table of shapes, made of
 * literal text and typed holes, and words whatever does not fit as a problem. The reader first
 * settles commands by how they were run, then one expected after a restore, and only then uses the
 * table. A match has its names checked and is parsed to compare statement counts. Results are kept
 * per command text, but the expectation carries from call to call, so commands must be read in the
 * order they ran.
 */
#include "CommandGrammar.h"

#include <climits>
#include <cstdio>
#include <string>

#include "mel/Parser.h"

namespace halodeck::grammar {

namespace {

// The kind is only a filler here, as it is read for holes alone.
Piece lit(const char* text) { return Piece{false, Hole::Slot, text}; }
Piece hole(Hole kind) { return Piece{true, kind, ""}; }

// Accepts just one spelling of each int, so "007", "-0", "+5" and a lone "-" all fail.
bool isDecimalInt(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  if (i >= s.size()) return false;
  if (s[i] == '0' && i + 1 < s.size()) return false;
  if (s[i] == '0' && i == 1) return false;  // "-0"
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  // Ten digits are enough for any int and keep std::stoll from overflowing and throwing. The range
  // test is still needed: 2147483648 has ten digits but is one too large.
  if (s.size() - i > 10) return false;
  const long long v = std::stoll(std::string(s));
  return v >= INT_MIN && v <= INT_MAX;
}

// Whether a piece of a command has the outline of the hole.
bool holeShape(Hole kind, std::string_view s) {
  // For names and literals this is deliberately loose. A badly formed name still fits its shape,
  // so read() can report the name itself instead of an unknown command, and what lies between a
  // literal's quotes is left to the parser.
  switch (kind) {
    case Hole::Slot: return s.size() == 1 && s[0] >= '0' && s[0] <= '7';
    case Hole::Int: return isDecimalInt(s);
    case Hole::Flag: return s == "0" || s == "1";
    case Hole::Control:
    case Hole::Menu: return !s.empty();
    // The length test keeps a single quote character from counting as both the opening and the
    // closing one.
    case Hole::Literal: return s.size() >= 2 && s.front() == '"' && s.back() == '"';
  }
  return false;
}

// The names that may reach a command, written out here independently of the
// plug-in's own checks: ASCII letters, digits and underscores, and for a control
// also '|' path separators.
bool plainName(const std::string& name, bool control) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_';
    if (!word && !(control && c == '|')) return false;
  }
  return true;
}

// Matches the pieces from i on against the text from pos on, going back when a choice of hole
// fails. On false, holes is as it was on entry, because each value pushed here is popped again.
bool matchFrom(const std::vector<Piece>& pieces, size_t i, std::string_view s, size_t pos,
               std::vector<std::string>& holes) {
  // The shape must use up the whole command, so text after the last piece is a mismatch.
  if (i == pieces.size()) return pos == s.size();
  const Piece& p = pieces[i];
  if (!p.hole) {
    if (s.substr(pos, p.text.size()) != p.text) return false;
    return matchFrom(pieces, i + 1, s, pos + p.text.size(), holes);
  }
  // Tries the longest value first and never an empty one. In "window -e -tlc 12 -50
  // OVKActiveWindow" the first hole shrinks past "12 -50", which is no int, down to "12", and the
  // second then takes "-50".
  for (size_t end = s.size(); end > pos; --end) {
    const std::string_view candidate = s.substr(pos, end - pos);
    if (!holeShape(p.kind, candidate)) continue;
    holes.emplace_back(candidate);
    if (matchFrom(pieces, i + 1, s, end, holes)) return true;
    holes.pop_back();
  }
  return false;
}

}  // namespace

const std::vector<Shape>& commandShapes() {
  using H = Hole;
  using C = CommandId;
  // The first matching shape wins, so order matters: "window -e -tlc -50 0 OVK_ContainerWindow3"
  // also fits PlaceSlotWindow with -50 and 0, and the hiding shapes must stay ahead of the placing
  // ones. Spaces count, trailing ones too. The last number is how many statements the command must
  // parse into. The table is built once and never changed, so pointers to its shapes stay valid.
  static const std::vector<Shape> shapes = {
      {C::Timer, {lit("timerX")}, 1},
      {C::OptionVarQuery, {lit("optionVar -q OVKOptionBoxDelayRelease")}, 1},
      {C::HideOverlays,
       {lit("window -e -tlc -50 0 InfoTextWindow;window -e -tlc -50 0 OVKActiveWindow;"
            "iconTextButton -e -visible 0 OVKOptionActiveButton;")},
       3},
      {C::HideEditWheel, {lit("window -e -tlc -50 0 OVKEditWheelWindow")}, 1},
      {C::ShowOptionButton, {lit("iconTextButton -e -visible 1 OVKOptionActiveButton;")}, 1},
      {C::HideOptionButton, {lit("iconTextButton -e -visible 0 OVKOptionActiveButton")}, 1},
      {C::WheelQuit,
       {lit("symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
            "symbolCheckBox -e -v 1 OVKQuitButton ;")},
       3},
      {C::WheelEdit,
       {lit("symbolCheckBox -e -v 1 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
            "symbolCheckBox -e -v 0 OVKQuitButton ; ")},
       3},
      {C::WheelLink,
       {lit("symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 1 OVKLinkButton ; "
            "symbolCheckBox -e -v 0 OVKQuitButton ; ")},
       3},
      {C::WheelClear,
       {lit("symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
            "symbolCheckBox -e -v 0 OVKQuitButton ;")},
       3},
      {C::QuitAction, {lit("")}, 0},
      {C::RestoreQuery, {lit("$fakeInt = ( `currentCtx` == $gHD_Ctx ) ")}, 1},
      {C::Restore, {lit("setToolTo $gBeforeOVKMTool;")}, 1},
      {C::RestoreBeforeOption,
       {lit("if ( `currentCtx` == $gHD_Ctx) setToolTo $gBeforeOVKMTool;")},
       1},
      {C::HideSlotWindow, {lit("window -e -tlc -50 0 OVK_ContainerWindow"), hole(H::Slot)}, 1},
      {C::PlaceSlotWindow,
       {lit("window -e -tlc "), hole(H::Int), lit(" "), hole(H::Int), lit(" OVK_ContainerWindow"),
        hole(H::Slot)},
       1},
      {C::PlaceActiveWindow,
       {lit("window -e -tlc "), hole(H::Int), lit(" "), hole(H::Int), lit(" OVKActiveWindow")},
       1},
      {C::PlaceEditWheel,
       {lit("window -e -tlc "), hole(H::Int), lit(" "), hole(H::Int), lit(" OVKEditWheelWindow")},
       1},
      {C::PlaceInfoText,
       {lit("window -e -tlc "), hole(H::Int), lit(" "), hole(H::Int), lit(" InfoTextWindow")},
       1},
      {C::InfoTextWidth, {lit("window -e -w "), hole(H::Int), lit(" InfoTextWindow")}, 1},
      {C::InfoTextLabel,
       {lit("iconTextButton -e -iol "), hole(H::Literal), lit(" InfoTextWindowTextButton")},
       1},
      {C::ShowControl, {lit("control -e -vis 1 "), hole(H::Control)}, 1},
      {C::HideControl, {lit("control -e -vis 0 "), hole(H::Control)}, 1},
      {C::IconCommandQuery, {lit("iconTextButton -q -c "), hole(H::Control)}, 1},
      {C::DocTagQuery, {lit("control -q -dtg "), hole(H::Control)}, 1},
      {C::LabelQuery, {lit("iconTextButton -q -l "), hole(H::Control)}, 1},
      {C::OptionMarker,
       {lit("picture -e -vis "), hole(H::Flag), lit(" OVK_Container"), hole(H::Slot),
        lit("OptionBoxIcon")},
       1},
      {C::SubMenuMarker,
       {lit("picture -e -vis "), hole(H::Flag), lit(" OVK_Container"), hole(H::Slot),
        lit("SubMenuIcon")},
       1},
      {C::SubMenuMarkerQuery,
       {lit("picture -q -vis OVK_Container"), hole(H::Slot), lit("SubMenuIcon")},
       1},
      {C::MenuArray, {lit("string $fakeStringArray[] =$gOVK_"), hole(H::Menu)}, 1},
      {C::CurrentIcons, {lit("$gOVKCurrentIcon = $gOVK_"), hole(H::Menu)}, 1},
      {C::CurrentMenu, {lit("$gOVKMCurrentMenu =\""), hole(H::Menu), lit("\"")}, 1},
      {C::ForgetMenu, {lit("$gOVKMCurrentMenu =\"\"")}, 1},
      {C::ForgetIcons, {lit("clear($gOVKCurrentIcon)")}, 1},
      {C::RecentCommand,
       {lit("addToRecentCommandQueue (string2MelString(`iconTextButton -q -c "), hole(H::Control),
        lit("`)) \"OVK\" ")},
       1},
      {C::EditMenu, {lit("evalDeferred(\"popUpEditMarkingMenu "), hole(H::Menu), lit("\")")}, 1},
      {C::LinkMenu, {lit("OVK_LinkMenu "), hole(H::Menu)}, 1},
  };
  return shapes;
}

bool matchShape(const Shape& shape, std::string_view command, std::vector<std::string>& holes) {
  holes.clear();
  return matchFrom(shape.pieces, 0, command, 0, holes);
}

// Only parses, running nothing. On a syntax error it returns -1 and fills in the problem;
// otherwise the problem is left untouched, which read() relies on.
int CommandReader::statementsOf(const std::string& command, std::string& problem) {
  try {
    return static_cast<int>(mel::detail::parseProgram(command, 256).statements.size());
  } catch (const mel::detail::SyntaxError& e) {
    problem = "a command the plug-in built does not parse: " + shown(command) + "\n    " +
              e.message + " (column " + std::to_string(e.column) + ")";
    return -1;
  }
}

Reading CommandReader::read(const std::string& command, bool display, bool undo) {
  Reading r;
  // Returns before the expectation of an option command is touched, so that still holds for the
  // next command.
  if (display) {
    r.problem = "a command ran with display on: " + shown(command);
    return r;
  }
  if (undo) {
    // The one command run with undo on is a menu icon's own command.
    optionCommandNext_ = false;
    r.kind = Reading::IconCommand;
    return r;
  }
  // Exactly one command is taken this way, without being matched, because its text comes from a
  // menu and fits no shape.
  if (optionCommandNext_) {
    optionCommandNext_ = false;
    r.kind = Reading::OptionCommand;
    return r;
  }

  // Failures are remembered as well, so a repeated command gives the same problem again without
  // being matched or parsed anew.
  auto it = known_.find(command);
  if (it == known_.end()) {
    Known k{nullptr, {}, {}};
    for (const Shape& shape : commandShapes()) {
      if (matchShape(shape, command, k.holes)) {
        k.shape = &shape;
        break;
      }
    }
    if (!k.shape) {
      k.holes.clear();
      k.problem = "a command of no known shape: " + shown(command);
    } else {
      // The values were pushed in piece order, one per hole, so h moves on only at holes and stays
      // in step with them.
      size_t h = 0;
      for (const Piece& p : k.shape->pieces) {
        if (!p.hole) continue;
        const std::string& value = k.holes[h++];
        if ((p.kind == Hole::Control || p.kind == Hole::Menu) &&
            !plainName(value, p.kind == Hole::Control) && k.problem.empty())
          k.problem = std::string("a name that is no plain ") +
                      (p.kind == Hole::Control ? "control" : "menu") +
                      " name reached a command: " + shown(value) + " in " + shown(command);
      }
      if (k.problem.empty()) {
        // The count catches what the outlines let through: a literal hole filled with "a"; x; "b"
        // begins and ends with a quote, yet the command is then no longer a single statement.
        const int statements = statementsOf(command, k.problem);
        // The problem is tested again so that a syntax error is not overwritten by a message about
        // -1 statements.
        if (k.problem.empty() && statements != k.shape->statements)
          k.problem = "a command parses into " + std::to_string(statements) + " statements, not " +
                      std::to_string(k.shape->statements) + ": " + shown(command);
      }
    }
    it = known_.emplace(command, std::move(k)).first;
  }
  r.shape = it->second.shape;
  r.holes = it->second.holes;
  r.problem = it->second.problem;
  // Done outside the cache branch, so a remembered command sets the expectation just as a new one
  // does.
  if (r.shape && r.shape->id == CommandId::RestoreBeforeOption && r.problem.empty())
    optionCommandNext_ = true;
  return r;
}

// Makes text printable on one line: quotes and backslashes get a backslash, and bytes outside
// printable ASCII become hex, so a newline shows as \x0a.
std::string shown(const std::string& text) {
  std::string out = "\"";
  // Read as unsigned so that bytes from 0x80 up are not negative, which would print as more than
  // two hex digits.
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace halodeck::grammar
