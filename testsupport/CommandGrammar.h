// The grammar of every MEL command that the plug-in hands the host: one shape per
// command, whose literal pieces are fixed and whose holes are slot digits, decimal
// ints, 0/1 flags, control names, menu names or one MEL string literal. Only a menu
// icon's own command (run with undo on) and the option-box command that follows the
// tool hand-back are free text.
//
// The gesture fuzzer's model host reads every command through it, and a test of the
// normal run (tests/plugin/CommandGrammarTest.cpp) reads every exec of the example
// scenarios' traces through it, so a command that the plug-in starts to issue
// without a shape here is caught by the tests, not first by a fuzz run.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace halodeck::grammar {

enum class Hole { Slot, Int, Flag, Control, Menu, Literal };

struct Piece {
  bool hole = false;
  Hole kind = Hole::Slot;
  std::string text;  // the literal
};

// The commands, by what they do.
enum class CommandId {
  Timer,           // timerX
  OptionVarQuery,  // the constructor's option-box delay
  HideOverlays,    // label window, highlight frame, option-box button
  HideEditWheel,
  ShowOptionButton,
  HideOptionButton,
  WheelQuit,  // the edit wheel's check boxes, one choice set
  WheelEdit,
  WheelLink,
  WheelClear,           // none ticked: the edit wheel comes up beyond reach of its bands
  QuitAction,           // the quit band's action: nothing
  RestoreQuery,         // whether this context is still the current tool
  Restore,              // back to the tool of before
  RestoreBeforeOption,  // the same, then the option-box command (free text)
  HideSlotWindow,
  PlaceSlotWindow,
  PlaceActiveWindow,
  PlaceEditWheel,
  PlaceInfoText,
  InfoTextWidth,
  InfoTextLabel,
  ShowControl,
  HideControl,
  IconCommandQuery,
  DocTagQuery,
  LabelQuery,
  OptionMarker,
  SubMenuMarker,
  SubMenuMarkerQuery,
  MenuArray,     // a menu's icon names
  CurrentIcons,  // the entered sub-menu's icon names
  CurrentMenu,   // the entered sub-menu's name
  ForgetMenu,    // the name taken back when the sub-menu's icons cannot be fetched
  ForgetIcons,   // and its icon names with it
  RecentCommand,
  EditMenu,
  LinkMenu,
};

struct Shape {
  CommandId id;
  std::vector<Piece> pieces;
  int statements = 1;  // MEL statements its text parses into
};

const std::vector<Shape>& commandShapes();

// Whether the command has the shape; `holes` gets the text of each hole in order.
// Names and literals are taken here by their outline and checked by read().
bool matchShape(const Shape& shape, std::string_view command, std::vector<std::string>& holes);

// One command as read against the grammar.
struct Reading {
  enum Kind { Shaped, IconCommand, OptionCommand };
  Kind kind = Shaped;
  const Shape* shape = nullptr;    // for Shaped
  std::vector<std::string> holes;  // for Shaped
  std::string problem;             // empty when the command fits
};

// Reads the plug-in's commands in the order it issues them: whether a command is
// free text depends on the one before (the option-box command follows the hand-back).
class CommandReader {
 public:
  // The next command and its flags. A shaped command fits when its name holes are
  // plain names (ASCII letters, digits and underscores, '|' too in a control path),
  // its literal is one MEL string literal and its text parses into the shape's
  // number of statements; display is never on.
  Reading read(const std::string& command, bool display, bool undo);

 private:
  int statementsOf(const std::string& command, std::string& problem);

  bool optionCommandNext_ = false;
  // What earlier reads found, by command text: the fuzzer hands in the same
  // commands again and again.
  struct Known {
    const Shape* shape;
    std::vector<std::string> holes;
    std::string problem;
  };
  std::unordered_map<std::string, Known> known_;
};

// Text as a reader of a report sees it: quoted, with control bytes as \xNN.
std::string shown(const std::string& text);

}  // namespace halodeck::grammar
