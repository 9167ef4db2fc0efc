// Gesture fuzzer: random menus, settings, host replies, cursor positions and event
// sequences driven through a HaloDeckContext, with the host modelled by this file.
//
// The model host answers every query from a random world (menus of 0 to 12 names,
// empty and odd names, missing controls, labels with quotes, backslashes, line
// breaks and semicolons, long labels, numbers that no sane host would give) and
// checks every command the plug-in hands it:
//
// - it must be one of the plug-in's command shapes, whose literal pieces are fixed
//   and whose holes are slot digits, decimal ints, 0/1 flags, control names, menu
//   names or one MEL string literal; only a menu icon's own command (run with undo
//   on) and its option-box command are free text;
// - it must parse in the MEL interpreter into as many statements as its literal has;
// - a control-name or menu-name hole must pass the plug-in's name checks
//   (HaloDeckText::isControlName / isMenuName) and be a name the world offered;
// - a label literal must read back as exactly the label the world gave.
//
// After each pointer event (also those that the start loop delivers) the slot under
// the pointer lies in 0 to 7, the flags hold their two values, and the slot table
// has eight entries; after each release every ring window stands at top -50, left 0,
// the option-box button is hidden and optionArmed, editWheelMode and buttonDown are 0.
// UndefinedBehaviorSanitizer (float-cast-overflow included) reports any double-to-int
// conversion out of range.
//
// Input layout, read front to back (a read past the end gives 0): the icons, the
// menus, the settings and host replies, then one byte per operation followed by the
// operation's own bytes. See readWorld() and the switch in LLVMFuzzerTestOneInput.
#include <halodeck/HostBackend.h>
#include <maya/MEvent.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "context/HaloDeckContext.h"
#include "context/MelText.h"
#include "mel/Parser.h"

namespace {

using halodeck::MelReply;

[[noreturn]] void fault(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "\n=== gesture fuzzer: %s\n--- %s\n", what.c_str(), detail.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string shown(const std::string& text) {
  std::string out = "\"";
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

// ---- input

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return pos_ < size_; }
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  unsigned pick(unsigned n) { return n == 0 ? 0 : byte() % n; }
  uint16_t u16() {
    const unsigned lo = byte();
    const unsigned hi = byte();
    return static_cast<uint16_t>(lo | (hi << 8));
  }
  int s16() { return static_cast<int16_t>(u16()); }
  std::string bytes(size_t maxLength) {
    const size_t n = pick(static_cast<unsigned>(maxLength) + 1);
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(byte());
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Text that a menu script might hold, sane and not.
const char* const kOdd[] = {"",
                            " ",
                            "a b",
                            ";",
                            "x;print \"injected\\n\";",
                            "\"",
                            "q\"uote",
                            "back\\slash",
                            "trailing\\",
                            "line\nbreak",
                            "cr\rtab\t",
                            "$gOVK_main",
                            "`timerX`",
                            "-vis",
                            "|",
                            "a|b",
                            "name-dash",
                            "7",
                            "_",
                            "\xc3\xa9t\xc3\xa9",
                            "{}",
                            "// comment",
                            "/*",
                            "\x01\x7f"};
const size_t kOddCount = sizeof kOdd / sizeof kOdd[0];

const char* const kMenuNames[] = {"main", "sub", "tools", "m_2", "9lives", "Main"};
const size_t kMenuNameCount = sizeof kMenuNames / sizeof kMenuNames[0];

std::string longText(Input& in) {
  static const char* const kPieces[] = {"ab", "\"", "\\", ";", "\n", "x y ", "$a", "`"};
  const std::string piece = kPieces[in.pick(8)];
  const size_t length = in.byte() * 3u;
  std::string s;
  while (s.size() < length) s += piece;
  return s;
}

// One of the odd texts, random bytes, a long text or two joined.
std::string oddText(Input& in) {
  const unsigned sel = in.byte();
  if (sel < 160) return kOdd[sel % kOddCount];
  if (sel < 200) return in.bytes(24);
  if (sel < 224) return longText(in);
  return std::string(kOdd[in.pick(kOddCount)]) + kOdd[in.pick(kOddCount)];
}

std::string menuName(Input& in) {
  const unsigned sel = in.byte();
  if (sel < 176) return kMenuNames[sel % kMenuNameCount];
  return oddText(in);
}

// ---- the world

struct Icon {
  std::string name;
  bool present = true;  // a missing control fails every query
  std::string command;
  std::string docTag;
  std::string label;
};

struct Menu {
  std::string name;
  std::vector<std::string> entries;
};

struct World {
  std::vector<Icon> icons;
  std::vector<Menu> menus;
  std::string leftMenu;
  std::string middleMenu;
  MelReply optionVar;  // the reply to the constructor's query; None fails it
  bool optionVarFails = false;
  int restoreReply = 1;  // -1 fails the restore query
};

MelReply numberReply(Input& in) {
  static const double kNumbers[] = {0.5,
                                    0.0,
                                    -1.0,
                                    1e308,
                                    -1e308,
                                    std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    4.9e-324,
                                    2147483648.0,
                                    -2147483649.0,
                                    1.0};
  MelReply r;
  const unsigned sel = in.pick(16);
  if (sel < 12) {
    r.kind = MelReply::Double;
    r.doubleValue = kNumbers[sel];
  } else if (sel < 14) {
    r.kind = MelReply::Int;
    r.intValue = static_cast<long long>(static_cast<int64_t>(in.u16()) << (in.pick(4) * 16));
  } else if (sel == 14) {
    r.kind = MelReply::String;
    r.text = "abc";
  } else {
    r.kind = MelReply::IntArray;
  }
  return r;
}

std::string iconCommand(Input& in, const std::vector<std::string>& menuPool) {
  const unsigned sel = in.pick(12);
  const std::string target =
      menuPool.empty() ? std::string("main") : menuPool[in.pick(static_cast<unsigned>(menuPool.size()))];
  switch (sel) {
    case 0: return "print \"ran\\n\"";
    case 1: return "OVK_Run 1";
    case 2:
    case 3:
    case 4: return "PopupSubMenu_" + target;
    case 5: return "Popup" + std::string(8, static_cast<char>('a' + in.pick(26))) + menuName(in);
    case 6: return "Popu";
    case 7: return "popupSubMenu_" + target;
    case 8: return "PopupSubMenu_";
    case 9: return "PopupSubMenu_" + oddText(in);
    case 10: return "";
    default: return oddText(in);
  }
}

std::string docTag(Input& in) {
  switch (in.pick(8)) {
    case 0:
    case 1:
    case 2: return "None";
    case 3: return "";
    case 4: return "none";
    case 5: return "None ";
    case 6: return "print \"options\\n\"";
    default: return oddText(in);
  }
}

std::string label(Input& in) {
  switch (in.pick(8)) {
    case 0: return "";
    case 1: return "Label";
    case 2: return "say \"hi\"";
    case 3: return "back\\slash\\";
    case 4: return "two\nlines;and \"more\"";
    case 5: return longText(in);
    default: return oddText(in);
  }
}

World readWorld(Input& in) {
  World w;
  const unsigned menuCount = 1 + in.pick(4);
  for (unsigned m = 0; m < menuCount; ++m) w.menus.push_back({menuName(in), {}});
  std::vector<std::string> menuPool;
  for (const Menu& m : w.menus) menuPool.push_back(m.name);

  const unsigned iconCount = in.pick(13);
  for (unsigned i = 0; i < iconCount; ++i) {
    Icon icon;
    icon.name = in.pick(4) != 0 ? "icon" + std::to_string(i)
                                : (in.pick(2) ? "win|col|icon" + std::to_string(i) : oddText(in));
    icon.present = in.pick(8) != 0;
    icon.command = iconCommand(in, menuPool);
    icon.docTag = docTag(in);
    icon.label = label(in);
    w.icons.push_back(icon);
  }

  for (Menu& m : w.menus) {
    const unsigned entries = in.pick(13);
    for (unsigned e = 0; e < entries; ++e) {
      const unsigned sel = in.pick(8);
      if (sel < 2 || w.icons.empty()) {
        m.entries.push_back(sel == 0 || w.icons.empty() ? std::string() : oddText(in));
      } else {
        m.entries.push_back(w.icons[in.pick(static_cast<unsigned>(w.icons.size()))].name);
      }
    }
  }
  w.leftMenu = in.pick(4) != 0 ? menuPool[in.pick(static_cast<unsigned>(menuPool.size()))]
                               : menuName(in);
  w.middleMenu = in.pick(4) != 0 ? menuPool[in.pick(static_cast<unsigned>(menuPool.size()))]
                                 : menuName(in);
  w.optionVar = numberReply(in);
  w.optionVarFails = in.pick(8) == 0;
  w.restoreReply = static_cast<int>(in.pick(3)) - 1;
  return w;
}

// ---- command shapes

enum class Hole { Slot, Int, Flag, Control, Menu, Literal };

struct Piece {
  bool hole = false;
  Hole kind = Hole::Slot;
  std::string text;  // the literal
};

class ModelHost;
using Action = std::function<bool(ModelHost&, const std::vector<std::string>&, bool, MelReply&)>;

struct Shape {
  std::vector<Piece> pieces;
  int statements = 1;
  Action act;
};

Piece lit(const char* text) { return Piece{false, Hole::Slot, text}; }
Piece hole(Hole kind) { return Piece{true, kind, ""}; }

bool isDecimalInt(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  if (i >= s.size()) return false;
  if (s[i] == '0' && i + 1 < s.size()) return false;
  if (s[i] == '0' && i == 1) return false;  // "-0"
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  if (s.size() - i > 10) return false;
  const long long v = std::stoll(std::string(s));
  return v >= INT_MIN && v <= INT_MAX;
}

// Whether a piece of a command has the shape of the hole; names and literals are
// accepted here and checked once the whole command has matched.
bool holeShape(Hole kind, std::string_view s) {
  switch (kind) {
    case Hole::Slot: return s.size() == 1 && s[0] >= '0' && s[0] <= '7';
    case Hole::Int: return isDecimalInt(s);
    case Hole::Flag: return s == "0" || s == "1";
    case Hole::Control:
    case Hole::Menu: return !s.empty();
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
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || c == '_';
    if (!word && !(control && c == '|')) return false;
  }
  return true;
}

bool matchFrom(const std::vector<Piece>& pieces, size_t i, std::string_view s, size_t pos,
               std::vector<std::string>& holes) {
  if (i == pieces.size()) return pos == s.size();
  const Piece& p = pieces[i];
  if (!p.hole) {
    if (s.substr(pos, p.text.size()) != p.text) return false;
    return matchFrom(pieces, i + 1, s, pos + p.text.size(), holes);
  }
  for (size_t end = s.size(); end > pos; --end) {
    const std::string_view candidate = s.substr(pos, end - pos);
    if (!holeShape(p.kind, candidate)) continue;
    holes.emplace_back(candidate);
    if (matchFrom(pieces, i + 1, s, end, holes)) return true;
    holes.pop_back();
  }
  return false;
}

// ---- the model host

enum class Event { Press, Drag, Hold, Release };

class ModelHost : public halodeck::HostBackend {
 public:
  explicit ModelHost(World world);

  bool executeCommand(const std::string& command, bool display, bool undo, bool wantResult,
                      MelReply& reply) override;
  bool notice(const halodeck::HostNotice&) override { return true; }
  MStatus registerContextCommand(const std::string&, halodeck::ContextCommandCreator) override {
    return MS::kSuccess;
  }
  MStatus deregisterContextCommand(const std::string&) override { return MS::kSuccess; }
  bool cursorPosition(int& x, int& y) override;
  bool buttonDown(int virtualKey, bool& down) override;
  bool buttonPressed(int virtualKey, bool& pressed) override;

  void afterEvent(HaloDeckContext& ctx, Event event, MStatus status);
  // The SDK hands text over up to its first NUL.
  static std::string asHanded(const std::string& text) { return text.substr(0, text.find('\0')); }
  void offerMenuName(const std::string& name) { offeredMenus_.insert(asHanded(name)); }

  // Desktop and clock.
  int cursorX = 0;
  int cursorY = 0;
  std::deque<std::pair<int, int>> cursorScript;
  double clock = 0.0;
  double clockStep = 0.0;
  bool timerFails = false;
  bool leftDown = true;
  bool middleDown = false;
  std::deque<bool> leftScript;
  std::deque<bool> middleScript;
  bool pressed = false;  // a press has run: the slot table exists

 private:
  friend struct Shapes;
  const Menu* menu(const std::string& name) const;
  const Icon* icon(const std::string& name) const;
  int statementsOf(const std::string& command);
  void checkLabel(const std::string& command, const std::string& literal);
  void remember(const std::string& command);

  World world_;
  std::set<std::string> offeredControls_;
  std::set<std::string> offeredMenus_;
  std::set<std::string> offeredCommands_;
  std::set<std::string> offeredDocTags_;
  std::map<std::string, std::pair<int, int>> windows_;  // (top, left)
  bool optionButtonVisible_ = true;
  int markers_[8] = {};
  std::string expectedLabel_;
  bool optionCommandNext_ = false;
  bool peeking_ = false;
  std::unordered_map<std::string, int> statements_;
  std::unordered_map<std::string, std::pair<size_t, std::vector<std::string>>> matched_;
  std::deque<std::string> recent_;

 public:
  void peek(bool on) { peeking_ = on; }
};

const char* const kRingWindows[] = {
    "OVK_ContainerWindow0", "OVK_ContainerWindow1", "OVK_ContainerWindow2",
    "OVK_ContainerWindow3", "OVK_ContainerWindow4", "OVK_ContainerWindow5",
    "OVK_ContainerWindow6", "OVK_ContainerWindow7", "OVKActiveWindow",
    "InfoTextWindow",       "OVKEditWheelWindow"};

ModelHost::ModelHost(World world) : world_(std::move(world)) {
  // Every window starts on screen, so that each release must move every one away.
  for (const char* w : kRingWindows) windows_[w] = {100, 100};
  // A failed query leaves the command or doc tag empty, and the slot keeps "".
  offeredCommands_.insert("");
  offeredDocTags_.insert("");
  offerMenuName(world_.leftMenu);
  offerMenuName(world_.middleMenu);
  for (const Menu& m : world_.menus)
    for (const std::string& e : m.entries) offeredControls_.insert(asHanded(e));
}

const Menu* ModelHost::menu(const std::string& name) const {
  for (const Menu& m : world_.menus)
    if (m.name == name) return &m;
  return nullptr;
}

const Icon* ModelHost::icon(const std::string& name) const {
  for (const Icon& i : world_.icons)
    if (i.name == name && i.present) return &i;
  return nullptr;
}

int ModelHost::statementsOf(const std::string& command) {
  const auto it = statements_.find(command);
  if (it != statements_.end()) return it->second;
  int n = -1;
  try {
    n = static_cast<int>(halodeck::mel::detail::parseProgram(command, 256).statements.size());
  } catch (const halodeck::mel::detail::SyntaxError& e) {
    fault("a command the plug-in built does not parse",
          shown(command) + "\n    " + e.message + " (column " + std::to_string(e.column) + ")");
  }
  statements_[command] = n;
  return n;
}

// The label literal must read back as the label the host gave (text up to a NUL,
// as the SDK hands it over).
void ModelHost::checkLabel(const std::string& command, const std::string& literal) {
  using halodeck::mel::detail::Kind;
  const std::string expected = expectedLabel_.substr(0, expectedLabel_.find('\0'));
  expectedLabel_.clear();
  halodeck::mel::detail::Program program = halodeck::mel::detail::parseProgram(command, 256);
  const halodeck::mel::detail::Node* statement = program.statements.at(0).get();
  if (statement->kind == Kind::ExprStmt && statement->kid(0)) statement = statement->kid(0);
  for (const auto& kid : statement->kids) {
    if (kid && kid->kind == Kind::StrLit && kid->text == expected) return;
  }
  fault("the label does not read back as the label given",
        "label " + shown(expected) + "\n    literal " + shown(literal) + "\n    command " +
            shown(command));
}

void ModelHost::remember(const std::string& command) {
  recent_.push_back(command);
  if (recent_.size() > 12) recent_.pop_front();
}

struct Shapes {
  static const std::vector<Shape>& all();
};

bool reply(MelReply& r, const std::string& text) {
  r.kind = MelReply::String;
  r.text = text;
  return true;
}

bool replyInt(MelReply& r, long long value) {
  r.kind = MelReply::Int;
  r.intValue = value;
  return true;
}

const std::vector<Shape>& Shapes::all() {
  using H = Hole;
  auto none = [](ModelHost&, const std::vector<std::string>&, bool, MelReply&) { return true; };
  auto placed = [](const char* window) {
    return [window](ModelHost& h, const std::vector<std::string>& v, bool, MelReply&) {
      h.windows_[window] = {std::stoi(v[0]), std::stoi(v[1])};
      return true;
    };
  };
  auto offScreen = [](const char* window) {
    return [window](ModelHost& h, const std::vector<std::string>&, bool, MelReply&) {
      h.windows_[window] = {-50, 0};
      return true;
    };
  };
  auto optionButton = [](bool visible) {
    return [visible](ModelHost& h, const std::vector<std::string>&, bool, MelReply&) {
      h.optionButtonVisible_ = visible;
      return true;
    };
  };
  auto menuArray = [](ModelHost& h, const std::vector<std::string>& v, bool, MelReply& r) {
    const Menu* m = h.menu(v[0]);
    if (!m) return false;
    r.kind = MelReply::StringArray;
    r.strings = m->entries;
    return true;
  };
  auto iconQuery = [](std::string Icon::*field, std::set<std::string> ModelHost::*offered) {
    return [field, offered](ModelHost& h, const std::vector<std::string>& v, bool, MelReply& r) {
      const Icon* i = h.icon(v[0]);
      if (!i) return false;
      const std::string handed = ModelHost::asHanded(i->*field);
      (h.*offered).insert(handed);
      // A sub-menu icon's command names its menu from character 13 on.
      if (field == &Icon::command && handed.size() > 13) h.offerMenuName(handed.substr(13));
      return reply(r, i->*field);
    };
  };
  static const std::vector<Shape> shapes = {
      {{lit("timerX")},
       1,
       [](ModelHost& h, const std::vector<std::string>&, bool, MelReply& r) {
         if (h.timerFails) return false;
         r.kind = MelReply::Double;
         r.doubleValue = h.clock;
         h.clock += h.clockStep;
         return true;
       }},
      {{lit("optionVar -q OVKOptionBoxDelayRelease")},
       1,
       [](ModelHost& h, const std::vector<std::string>&, bool, MelReply& r) {
         if (h.world_.optionVarFails) return false;
         r = h.world_.optionVar;
         return true;
       }},
      {{lit("window -e -tlc -50 0 InfoTextWindow;window -e -tlc -50 0 OVKActiveWindow;"
            "iconTextButton -e -visible 0 OVKOptionActiveButton;")},
       3,
       [](ModelHost& h, const std::vector<std::string>&, bool, MelReply&) {
         h.windows_["InfoTextWindow"] = {-50, 0};
         h.windows_["OVKActiveWindow"] = {-50, 0};
         h.optionButtonVisible_ = false;
         return true;
       }},
      {{lit("window -e -tlc -50 0 OVKEditWheelWindow")}, 1, offScreen("OVKEditWheelWindow")},
      {{lit("iconTextButton -e -visible 1 OVKOptionActiveButton;")}, 1, optionButton(true)},
      {{lit("iconTextButton -e -visible 0 OVKOptionActiveButton")}, 1, optionButton(false)},
      {{lit("symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
            "symbolCheckBox -e -v 1 OVKQuitButton ;")},
       3,
       none},
      {{lit("symbolCheckBox -e -v 1 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
            "symbolCheckBox -e -v 0 OVKQuitButton ; ")},
       3,
       none},
      {{lit("symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 1 OVKLinkButton ; "
            "symbolCheckBox -e -v 0 OVKQuitButton ; ")},
       3,
       none},
      // The edit wheel coming up beyond its reach: none of its choices ticked.
      {{lit("symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
            "symbolCheckBox -e -v 0 OVKQuitButton ;")},
       3,
       none},
      {{lit("")}, 0, none},  // the quit band's action
      {{lit("$fakeInt = ( `currentCtx` == $gHD_Ctx ) ")},
       1,
       [](ModelHost& h, const std::vector<std::string>&, bool, MelReply& r) {
         if (h.world_.restoreReply < 0) return false;
         return replyInt(r, h.world_.restoreReply);
       }},
      {{lit("setToolTo $gBeforeOVKMTool;")}, 1, none},
      {{lit("if ( `currentCtx` == $gHD_Ctx) setToolTo $gBeforeOVKMTool;")},
       1,
       [](ModelHost& h, const std::vector<std::string>&, bool, MelReply&) {
         h.optionCommandNext_ = true;
         return true;
       }},
      {{lit("window -e -tlc -50 0 OVK_ContainerWindow"), hole(H::Slot)},
       1,
       [](ModelHost& h, const std::vector<std::string>& v, bool, MelReply&) {
         h.windows_["OVK_ContainerWindow" + v[0]] = {-50, 0};
         return true;
       }},
      {{lit("window -e -tlc "), hole(H::Int), lit(" "), hole(H::Int), lit(" OVK_ContainerWindow"),
        hole(H::Slot)},
       1,
       [](ModelHost& h, const std::vector<std::string>& v, bool, MelReply&) {
         h.windows_["OVK_ContainerWindow" + v[2]] = {std::stoi(v[0]), std::stoi(v[1])};
         return true;
       }},
      {{lit("window -e -tlc "), hole(H::Int), lit(" "), hole(H::Int), lit(" OVKActiveWindow")},
       1,
       placed("OVKActiveWindow")},
      {{lit("window -e -tlc "), hole(H::Int), lit(" "), hole(H::Int), lit(" OVKEditWheelWindow")},
       1,
       placed("OVKEditWheelWindow")},
      {{lit("window -e -tlc "), hole(H::Int), lit(" "), hole(H::Int), lit(" InfoTextWindow")},
       1,
       placed("InfoTextWindow")},
      {{lit("window -e -w "), hole(H::Int), lit(" InfoTextWindow")}, 1, none},
      {{lit("iconTextButton -e -iol "), hole(H::Literal), lit(" InfoTextWindowTextButton")},
       1,
       none},
      {{lit("control -e -vis 1 "), hole(H::Control)}, 1, none},
      {{lit("control -e -vis 0 "), hole(H::Control)}, 1, none},
      {{lit("iconTextButton -q -c "), hole(H::Control)},
       1,
       iconQuery(&Icon::command, &ModelHost::offeredCommands_)},
      {{lit("control -q -dtg "), hole(H::Control)},
       1,
       iconQuery(&Icon::docTag, &ModelHost::offeredDocTags_)},
      {{lit("iconTextButton -q -l "), hole(H::Control)},
       1,
       [](ModelHost& h, const std::vector<std::string>& v, bool, MelReply& r) {
         const Icon* i = h.icon(v[0]);
         if (!i) return false;
         h.expectedLabel_ = i->label;
         return reply(r, i->label);
       }},
      {{lit("picture -e -vis "), hole(H::Flag), lit(" OVK_Container"), hole(H::Slot),
        lit("OptionBoxIcon")},
       1,
       none},
      {{lit("picture -e -vis "), hole(H::Flag), lit(" OVK_Container"), hole(H::Slot),
        lit("SubMenuIcon")},
       1,
       [](ModelHost& h, const std::vector<std::string>& v, bool, MelReply&) {
         h.markers_[v[1][0] - '0'] = v[0] == "1" ? 1 : 0;
         return true;
       }},
      {{lit("picture -q -vis OVK_Container"), hole(H::Slot), lit("SubMenuIcon")},
       1,
       [](ModelHost& h, const std::vector<std::string>& v, bool, MelReply& r) {
         return replyInt(r, h.markers_[v[0][0] - '0']);
       }},
      {{lit("string $fakeStringArray[] =$gOVK_"), hole(H::Menu)}, 1, menuArray},
      {{lit("$gOVKCurrentIcon = $gOVK_"), hole(H::Menu)}, 1, menuArray},
      {{lit("$gOVKMCurrentMenu =\""), hole(H::Menu), lit("\"")}, 1, none},
      {{lit("addToRecentCommandQueue (string2MelString(`iconTextButton -q -c "),
        hole(H::Control), lit("`)) \"OVK\" ")},
       1,
       none},
      {{lit("evalDeferred(\"popUpEditMarkingMenu "), hole(H::Menu), lit("\")")}, 1, none},
      {{lit("OVK_LinkMenu "), hole(H::Menu)}, 1, none},
  };
  return shapes;
}

// HALODECK_FUZZ_TRACE=1 prints every command, for looking into one input.
const bool kTrace = std::getenv("HALODECK_FUZZ_TRACE") != nullptr;

bool ModelHost::executeCommand(const std::string& command, bool display, bool undo,
                               bool wantResult, MelReply& r) {
  remember(command);
  if (kTrace) std::fprintf(stderr, "%s%s\n", undo ? "[undo] " : "", shown(command).c_str());
  if (display) fault("a command ran with display on", shown(command));
  if (undo) {
    // The one command run with undo on is a menu icon's own command, as read from
    // the icon.
    if (!offeredCommands_.count(command))
      fault("a command that is no icon's command ran with undo on", shown(command));
    optionCommandNext_ = false;
    return true;
  }
  if (optionCommandNext_) {
    optionCommandNext_ = false;
    if (!offeredDocTags_.count(command))
      fault("the command after the tool hand-back is no icon's option-box command",
            shown(command));
    return true;
  }

  const std::vector<Shape>& shapes = Shapes::all();
  auto known = matched_.find(command);
  if (known == matched_.end()) {
    size_t which = shapes.size();
    std::vector<std::string> holes;
    for (size_t s = 0; s < shapes.size(); ++s) {
      holes.clear();
      if (matchFrom(shapes[s].pieces, 0, command, 0, holes)) {
        which = s;
        break;
      }
    }
    if (which == shapes.size()) fault("a command of no known shape", shown(command));
    const Shape& shape = shapes[which];
    size_t h = 0;
    for (const Piece& p : shape.pieces) {
      if (!p.hole) continue;
      const std::string& value = holes[h++];
      if (p.kind == Hole::Control) {
        if (!HaloDeckText::isControlName(value.c_str()) || !plainName(value, true))
          fault("a name that fails the control-name check reached a command",
                shown(value) + " in " + shown(command));
        if (!offeredControls_.count(value))
          fault("a control name that no menu holds reached a command", shown(command));
      }
      if (p.kind == Hole::Menu) {
        if (!HaloDeckText::isMenuName(value.c_str()) || !plainName(value, false))
          fault("a name that fails the menu-name check reached a command",
                shown(value) + " in " + shown(command));
        if (!offeredMenus_.count(value))
          fault("a menu name that was never given reached a command", shown(command));
      }
    }
    const int statements = statementsOf(command);
    if (statements != shape.statements)
      fault("a command parses into " + std::to_string(statements) + " statements, not " +
                std::to_string(shape.statements),
            shown(command));
    known = matched_.emplace(command, std::make_pair(which, holes)).first;
  }
  const Shape& shape = shapes[known->second.first];
  const std::vector<std::string>& holes = known->second.second;
  if (shape.pieces.size() == 3 && shape.pieces[1].kind == Hole::Literal && shape.pieces[1].hole)
    checkLabel(command, holes[0]);
  return shape.act(*this, holes, wantResult, r);
}

bool ModelHost::cursorPosition(int& x, int& y) {
  if (!peeking_ && !cursorScript.empty()) {
    cursorX = cursorScript.front().first;
    cursorY = cursorScript.front().second;
    cursorScript.pop_front();
  }
  x = cursorX;
  y = cursorY;
  return true;
}

bool ModelHost::buttonDown(int virtualKey, bool& down) {
  down = virtualKey == halodeck::kVirtualKeyLeftButton ? leftDown : middleDown;
  return true;
}

bool ModelHost::buttonPressed(int virtualKey, bool& isPressed) {
  const bool left = virtualKey == halodeck::kVirtualKeyLeftButton;
  std::deque<bool>& script = left ? leftScript : middleScript;
  bool& state = left ? leftDown : middleDown;
  if (!script.empty()) {
    state = script.front();
    script.pop_front();
  }
  isPressed = state;
  return true;
}

bool isFlag(double v) { return v == 0.0 || v == 1.0; }
bool isFlag(int v) { return v == 0 || v == 1; }

void ModelHost::afterEvent(HaloDeckContext& ctx, Event event, MStatus status) {
  auto fail = [&](const std::string& what) {
    static const char* const kNames[] = {"press", "drag", "hold", "release"};
    std::string context = std::string("after a ") + kNames[static_cast<int>(event)] +
                          "; the latest commands:";
    for (const std::string& c : recent_) context += "\n    " + shown(c);
    fault(what, context);
  };
  if (status != MS::kSuccess) fail("a handler did not succeed");
  if (event == Event::Press) pressed = true;

  double distance = 0.0;
  int slot = -1;
  peek(true);
  ctx.measurePointer(distance, slot);
  peek(false);
  if (slot < 0 || slot > 7)
    fail("the slot under the pointer is " + std::to_string(slot) + " at (" +
              std::to_string(cursorX) + ", " + std::to_string(cursorY) + "), centre (" +
              std::to_string(ctx.centerX) + ", " + std::to_string(ctx.centerY) + ")");
  if (!(distance >= 0.0)) fail("the distance is not a non-negative number");
  if (ctx.hoverSlot < -1 || ctx.hoverSlot > 7)
    fail("hoverSlot is " + std::to_string(ctx.hoverSlot));
  if (ctx.lastPopupSlot < 0 || ctx.lastPopupSlot > 7)
    fail("lastPopupSlot is " + std::to_string(ctx.lastPopupSlot));
  if (!isFlag(ctx.buttonDown) || !isFlag(ctx.dragArmed) || !isFlag(ctx.wheelShown) ||
      !isFlag(ctx.optionArmed) || !isFlag(ctx.editWheelMode))
    fail("a flag holds a value other than 0 and 1");
  if (pressed && (ctx.slotCommands.length() != 8 || ctx.slotOptionCommands.length() != 8 ||
                  ctx.slotHasOption.length() != 8))
    fail("the slot table does not have eight entries");

  if (event != Event::Release) return;
  for (const char* w : kRingWindows) {
    const std::pair<int, int> corner = windows_[w];
    if (corner.first != -50 || corner.second != 0)
      fail(std::string(w) + " is not off screen after a release (top " +
                std::to_string(corner.first) + ", left " + std::to_string(corner.second) + ")");
  }
  if (optionButtonVisible_) fail("the option-box button is shown after a release");
  if (ctx.optionArmed != 0.0 || ctx.editWheelMode != 0.0 || ctx.buttonDown != 0)
    fail("optionArmed, editWheelMode or buttonDown is not 0 after a release");
}

// The context, with the checks run after every handler, whichever caller (this
// file or the start loop) delivered the event.
class CheckedContext : public HaloDeckContext {
 public:
  explicit CheckedContext(ModelHost& host) : host_(host) {}
  MStatus doPress(MEvent& e) override { return after(Event::Press, HaloDeckContext::doPress(e)); }
  MStatus doDrag(MEvent& e) override { return after(Event::Drag, HaloDeckContext::doDrag(e)); }
  MStatus doHold(MEvent& e) override { return after(Event::Hold, HaloDeckContext::doHold(e)); }
  MStatus doRelease(MEvent& e) override {
    return after(Event::Release, HaloDeckContext::doRelease(e));
  }

 private:
  MStatus after(Event event, MStatus status) {
    host_.afterEvent(*this, event, status);
    return status;
  }
  ModelHost& host_;
};

double timeValue(Input& in) {
  static const double kTimes[] = {0.0,
                                  0.1,
                                  0.39,
                                  0.41,
                                  1.01,
                                  -5.0,
                                  1e9,
                                  -1e300,
                                  1e300,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  5e-324};
  const unsigned sel = in.pick(16);
  if (sel < 12) return kTimes[sel];
  return static_cast<double>(in.s16()) / 16.0;
}

double delayValue(Input& in) {
  static const double kDelays[] = {0.0,
                                   0.5,
                                   -1.0,
                                   -1e308,
                                   1e308,
                                   std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity()};
  return kDelays[in.pick(8)];
}

int clampScreen(double v) {
  return static_cast<int>(v < -32768.0 ? -32768.0 : (v > 32767.0 ? 32767.0 : v));
}

// Out from the centre over one slot's sector, at a distance from `least` on.
std::pair<int, int> overSlot(Input& in, const HaloDeckContext& ctx, double least, unsigned spread) {
  const int slot = static_cast<int>(in.pick(8));
  const double distance = least + in.pick(spread);
  const double bearing = slot * 0.785;
  return {clampScreen(ctx.centerX + distance * std::sin(bearing)),
          clampScreen(ctx.centerY - distance * std::cos(bearing))};
}

// A cursor position: anywhere on the virtual screen, near the ring centre, or on
// the ring over one of the slots.
std::pair<int, int> position(Input& in, const HaloDeckContext& ctx) {
  switch (in.pick(4)) {
    case 0: return {in.s16(), in.s16()};
    case 1:
      return {clampScreen(ctx.centerX + static_cast<double>(in.byte()) - 128.0),
              clampScreen(ctx.centerY + static_cast<double>(in.byte()) - 128.0)};
    case 2:
      return {clampScreen(ctx.centerX + static_cast<double>(in.pick(64)) - 32.0),
              clampScreen(ctx.centerY + static_cast<double>(in.pick(64)) - 32.0)};
    default: return overSlot(in, ctx, 15.0, 70);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  World world = readWorld(in);
  const std::string left = world.leftMenu;
  const std::string middle = world.middleMenu;
  ModelHost host(std::move(world));
  halodeck::setHostBackend(&host);
  {
    CheckedContext ctx(host);
    // The menus are bound through the setters, as the context command does.
    ctx.setLeftMenu(left.c_str());
    ctx.setMiddleMenu(middle.c_str());
    MEvent event;
    int startLoops = 0;
    for (int op = 0; op < 256 && in.more(); ++op) {
      switch (in.pick(16)) {
        case 0: ctx.doPress(event); break;
        case 1:
        case 2: ctx.doDrag(event); break;
        case 3:
        case 4: ctx.doHold(event); break;
        case 5: ctx.doRelease(event); break;
        case 6: {
          const std::pair<int, int> p = position(in, ctx);
          host.cursorX = p.first;
          host.cursorY = p.second;
          break;
        }
        case 7: {  // the next cursor reads of one event differ
          const unsigned n = 1 + in.pick(6);
          for (unsigned i = 0; i < n; ++i) host.cursorScript.push_back(position(in, ctx));
          break;
        }
        case 8:
          host.clock = timeValue(in);
          host.clockStep = in.pick(2) ? timeValue(in) : 0.0;
          host.timerFails = in.pick(16) == 0;
          break;
        case 9: {  // a hold storm
          const unsigned n = 1 + in.pick(64);
          for (unsigned i = 0; i < n; ++i) ctx.doHold(event);
          break;
        }
        case 10: {  // a chain of drags far out over slots, entering sub-menus
          const unsigned n = 1 + in.pick(6);
          for (unsigned i = 0; i < n; ++i) {
            const std::pair<int, int> p = overSlot(in, ctx, 51.0, 150);
            host.cursorX = p.first;
            host.cursorY = p.second;
            ctx.doDrag(event);
          }
          break;
        }
        case 11: {
          if (startLoops++ >= 2) break;
          host.leftScript.clear();
          host.middleScript.clear();
          const unsigned leftReads = in.pick(48);
          for (unsigned i = 0; i < leftReads; ++i) host.leftScript.push_back(in.pick(2) != 0);
          const unsigned middleReads = in.pick(16);
          for (unsigned i = 0; i < middleReads; ++i) host.middleScript.push_back(in.pick(2) != 0);
          host.leftDown = in.pick(2) != 0;
          host.middleDown = in.pick(4) == 0;
          const unsigned moves = in.pick(32);
          for (unsigned i = 0; i < moves; ++i) host.cursorScript.push_back(position(in, ctx));
          ctx.runStartLoop();
          host.leftDown = true;
          break;
        }
        case 12:
          switch (in.pick(4)) {
            case 0: {
              const std::string name = menuName(in);
              host.offerMenuName(name);
              ctx.setLeftMenu(name.c_str());
              break;
            }
            case 1: {
              const std::string name = menuName(in);
              host.offerMenuName(name);
              ctx.setMiddleMenu(name.c_str());
              break;
            }
            case 2: ctx.setOptionBoxDelay(delayValue(in)); break;
            default: host.leftDown = !host.leftDown; break;
          }
          break;
        case 13: {  // time passes: past the quick-release, option-box or edit-wheel delays
          static const double kSteps[] = {0.05, 0.3, 0.45, 1.1};
          host.clock += kSteps[in.pick(4)];
          break;
        }
        default: {  // a press, a few moves and a release
          ctx.doPress(event);
          const unsigned n = in.pick(5);
          for (unsigned i = 0; i < n; ++i) {
            const std::pair<int, int> p = position(in, ctx);
            host.cursorX = p.first;
            host.cursorY = p.second;
            if (in.pick(2)) {
              ctx.doDrag(event);
            } else {
              ctx.doHold(event);
            }
          }
          ctx.doRelease(event);
          break;
        }
      }
    }
  }
  halodeck::setHostBackend(nullptr);
  return 0;
}
