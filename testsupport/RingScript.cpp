/*
 * Builds MEL source as plain strings and runs none of it. ringScript() lays out the windows and
 * globals, and iconScript() then adds buttons to the slot layouts by name, so its text has to run
 * after the ring's. Free text goes in through melQuote(), whereas control and menu names are
 * inserted bare and must already be valid MEL names.
 */
#include "RingScript.h"

#include "context/SlotCount.h"

namespace halodeck::testsupport {

namespace {

std::string corner(RingStart start, int top, int left) {
  // Every window shares this one corner, and the given top and left are ignored.
  if (start == RingStart::OffScreen) return "-tlc -50 0";
  return "-tlc " + std::to_string(top) + " " + std::to_string(left);
}

}  // namespace

std::string melQuote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '\n') {
      // The raw line feed is replaced, not kept, hence the skip past the append below. Other
      // control characters pass through unchanged.
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string ringScript(RingStart start, const std::string& toolBefore) {
  std::string s;
  for (int i = 0; i < kSlotCount; ++i) {
    const std::string n = std::to_string(i);
    // Windows 40 wide at steps of 50 leave gaps of 10: slot 0 starts at left 100, slot 3 at 250.
    s += "window " + corner(start, 200, 100 + 50 * i) + " -wh 40 50 OVK_ContainerWindow" + n +
         ";\n";
    s += "columnLayout OVK_Container" + n + "Layout;\n";
    s += "picture -vis 0 OVK_Container" + n + "OptionBoxIcon;\n";
    s += "picture -vis 0 OVK_Container" + n + "SubMenuIcon;\n";
  }
  s += "window " + corner(start, 300, 100) +
       " -wh 46 56 OVKActiveWindow;\n"
       "columnLayout;\n"
       "iconTextButton -vis 0 OVKOptionActiveButton;\n";
  s += "window " + corner(start, 300, 200) +
       " -wh 10 24 InfoTextWindow;\n"
       "columnLayout;\n"
       "iconTextButton InfoTextWindowTextButton;\n";
  s += "window " + corner(start, 300, 300) +
       " -wh 40 44 OVKEditWheelWindow;\n"
       "columnLayout;\n"
       "symbolCheckBox OVKEditButton;\n"
       "symbolCheckBox OVKLinkButton;\n"
       "symbolCheckBox OVKQuitButton;\n";
  s += "global string $gHD_Ctx = \"haloDeckContext1\";\n"
       "global string $gBeforeOVKMTool = " +
       melQuote(toolBefore) +
       ";\n"
       "global string $gOVKMCurrentMenu = \"\";\n"
       "global string $gOVKCurrentIcon[];\n";
  return s;
}

std::string iconScript(int slot, const std::string& name, const std::string& command,
                       const std::string& docTag, const std::string& label, bool hidden) {
  // The parent is set explicitly because a new control joins the current layout, which after the
  // ring script is the edit wheel's.
  return "setParent OVK_Container" + std::to_string(slot) + "Layout;\niconTextButton " +
         (hidden ? "-vis 0 " : "") + "-c " + melQuote(command) + " -dtg " + melQuote(docTag) +
         " -l " + melQuote(label) + " " + name + ";\n";
}

std::string menuScript(const std::string& menu, const std::vector<std::string>& entries) {
  std::string s = "global string $gOVK_" + menu + "[];\n$gOVK_" + menu + " = {";
  // Entries x and y give {"x", "y"}; an empty list gives {}.
  for (size_t i = 0; i < entries.size(); ++i) s += (i ? ", " : "") + melQuote(entries[i]);
  return s + "};\n";
}

}  // namespace halodeck::testsupport
