#include "app/PluginErrors.h"

#include "mel/CommandErrors.h"
#include "mel/ErrorReport.h"

namespace halodeck::sim {

namespace {

// The tool's fetches of a menu's icon names: at a press, and at a sub-menu entry.
const char* const kMenuFetches[] = {"string $fakeStringArray[] =$gOVK_",
                                    "$gOVKCurrentIcon = $gOVK_"};

// The words of a command, split at blanks and back quotes.
std::vector<std::string> wordsOf(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  for (char c : command) {
    if (c == ' ' || c == '\t' || c == '`' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string madeAt(const mel::Place& made) {
  if (made.file.empty() || made.line <= 0) return "";
  std::string text = "made at " + made.file + ":" + std::to_string(made.line);
  if (!made.procedure.empty()) {
    text += " in " + made.procedure;
    if (made.procedureLine > 0)
      text += " at " + (made.procedureFile.empty() ? made.file : made.procedureFile) + ":" +
              std::to_string(made.procedureLine);
  }
  return text;
}

}  // namespace

PluginErrors::PluginErrors(mel::Interpreter& mel, const mel::UiModel& ui) : mel_(mel), ui_(ui) {}

void PluginErrors::begin(const std::string& command) {
  running_.push_back(&command);
  for (const char* fetch : kMenuFetches) {
    const size_t n = std::char_traits<char>::length(fetch);
    if (command.compare(0, n, fetch) == 0) menu_ = command.substr(n);
  }
}

void PluginErrors::end() {
  if (!running_.empty()) running_.pop_back();
}

int PluginErrors::slotOf(const std::string& icon) const {
  if (menu_.empty()) return -1;
  const mel::Value* names = mel_.variable("$gOVK_" + menu_);
  if (!names || names->type != mel::Type::StringArray) return -1;
  for (size_t slot = 0; slot < names->sa.size(); ++slot)
    if (names->sa[slot] == icon) return static_cast<int>(slot);
  return -1;
}

const mel::Control* PluginErrors::iconOf(const std::string& command, std::string& role) const {
  // An icon whose command or doc tag this is; one of the menu on show first.
  const mel::Control* found = nullptr;
  for (const auto& [name, c] : ui_.controls) {
    if (c.type != "iconTextButton") continue;
    const bool isCommand = c.command == command;
    if (!isCommand && c.docTag != command) continue;
    const bool better = !found || (slotOf(name) >= 0 && slotOf(found->name) < 0) ||
                        ((slotOf(name) >= 0) == (slotOf(found->name) >= 0) && name < found->name);
    if (better) {
      found = &c;
      role = isCommand ? "its command" : "its option-box command";
    }
  }
  return found;
}

std::string PluginErrors::describe(const std::string& command, const mel::Outcome& outcome) const {
  std::string role;
  std::string iconName;
  const mel::Control* icon = iconOf(command, role);
  if (icon) {
    iconName = icon->name;
  } else {
    // A command of the tool's that names an icon of the menu on show, or a control.
    const std::vector<std::string> words = wordsOf(command);
    for (auto w = words.rbegin(); w != words.rend() && iconName.empty(); ++w) {
      const auto c = ui_.controls.find(*w);
      if (slotOf(*w) >= 0 || (c != ui_.controls.end() && c->second.type == "iconTextButton"))
        iconName = *w;
    }
    if (!iconName.empty()) {
      const auto c = ui_.controls.find(iconName);
      icon = c == ui_.controls.end() ? nullptr : &c->second;
      role = "the tool's " + mel::quoted(command);
    }
  }
  // Where inside the MEL it failed, when that is a file's line rather than line 1
  // of the command's own text.
  std::string inside;
  if (!outcome.places.empty()) {
    const mel::SourcePlace& first = outcome.places.front();
    if (!first.file.empty() && first.file[0] != '<') inside = mel::placeName(first, "");
  }
  if (iconName.empty()) return inside.empty() ? std::string() : inside + ": " + outcome.message;

  std::string text;
  const int slot = slotOf(iconName);
  if (slot >= 0) text = "menu " + mel::quoted(menu_) + ", slot " + std::to_string(slot) + ", ";
  text += "icon " + mel::quoted(iconName);
  const std::string made = icon ? madeAt(icon->made) : "";
  if (!icon) {
    text += " (no such control)";
  } else if (!made.empty()) {
    text += " (" + made + ")";
  }
  text += ": " + role;
  if (!inside.empty()) text += " failed at " + inside;
  return text + ": " + outcome.message;
}

bool PluginErrors::write(const mel::Outcome& outcome) {
  if (running_.empty() || writing_) return false;
  const std::string described = describe(*running_.back(), outcome);
  if (described.empty()) return false;
  const std::string line = "// Error: " + described + "\n";
  // The same again, with nothing written since: counted, not written.
  if (line == last_ && mel_.outputWritten() == outputAfterLast_) {
    ++repeats_;
    return true;
  }
  flush();
  writing_ = true;
  mel_.write(line);
  writing_ = false;
  last_ = line;
  outputAfterLast_ = mel_.outputWritten();
  return true;
}

std::string PluginErrors::heldBack() const {
  if (repeats_ == 0) return "";
  return "// (the error above came " + std::to_string(repeats_ + 1) + " times in a row)\n";
}

void PluginErrors::flush() {
  if (repeats_ == 0 || writing_) return;
  const std::string line = heldBack();
  repeats_ = 0;
  last_.clear();
  writing_ = true;
  mel_.write(line);
  writing_ = false;
}

}  // namespace halodeck::sim
