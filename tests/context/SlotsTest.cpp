// Menu loading, the slot table and sub-menu entry.
#include "RingFixture.h"
#include "context/MelText.h"

namespace ringtest {
namespace {

using Strings = std::vector<std::string>;
const Strings kEight(kSlotCount, "");

class Slots : public RingTest {
 protected:
  // The index of a name is its slot, and append adds at the end, so names left from before would
  // shift the new ones into wrong slots.
  void setNames(const Strings& names) {
    ctx.iconNames.clear();
    for (const std::string& n : names) ctx.iconNames.append(n.c_str());
  }
  // The commands of analyseSlot for a filled slot.
  static Strings filledSlot(int slot, const std::string& icon, int option, int subMenu) {
    // An empty slot gives the first of these commands only, a filled one all six. Both markers are
    // written whether they are 0 or 1, which is what clears the marks of an icon shown earlier in
    // the same window.
    const std::string n = std::to_string(slot);
    return {offScreen(slot),
            "control -e -vis 1 " + icon,
            "iconTextButton -q -c " + icon,
            "control -q -dtg " + icon,
            "picture -e -vis " + std::to_string(option) + " OVK_Container" + n + "OptionBoxIcon",
            "picture -e -vis " + std::to_string(subMenu) + " OVK_Container" + n + "SubMenuIcon"};
  }
};

TEST_F(Slots, AnalysesOneFilledSlot) {
  addIcon(3, {"iconCube", "polyCube", "None", "Cube"});
  // Both changes put the UI in the opposite state to the one expected, so the checks at the end
  // can pass only if analyseSlot wrote the values.
  mel("picture -e -vis 1 OVK_Container3OptionBoxIcon; control -e -vis 0 iconCube;");
  setNames({"", "", "", "iconCube"});
  clearTrace();
  ctx.analyseSlot(3);
  EXPECT_EQ(calls(), filledSlot(3, "iconCube", 0, 0));
  // One entry, although the slot is 3: analyseSlot appends to the tables. An index equals its slot
  // only when the slots are analysed in order from 0, as a rebuild does.
  EXPECT_EQ(strings(ctx.slotCommands), Strings{"polyCube"});
  EXPECT_EQ(strings(ctx.slotOptionCommands), Strings{"None"});
  EXPECT_EQ(ints(ctx.slotHasOption), std::vector<int>{0});
  EXPECT_TRUE(visible("iconCube"));
  EXPECT_FALSE(visible("OVK_Container3OptionBoxIcon"));
  EXPECT_FALSE(visible("OVK_Container3SubMenuIcon"));
}

struct SlotKind {
  std::string docTag, command;
  int option, subMenu;
};

// Only the exact doc tag "None", or no doc tag, means no option box; only a command
// whose first five characters are "Popup" opens a sub-menu.
TEST_F(Slots, DocTagsAndCommandsGiveTheMarkers) {
  // The two markers are decided separately, so one row has both. "Popup" alone is already enough
  // for a sub-menu, while "Popu", "Pop" and the lower-case spelling are not. Seven rows fill slots
  // 0 to 6 and leave slot 7 empty.
  const SlotKind kinds[] = {{"None", "print 0", 0, 0},
                            {"", "Popup", 0, 1},
                            {"none", "popupSubMenu_x", 1, 0},
                            {"None ", "Pop", 1, 0},
                            {"print \"opt\"", "PopupSubMenu_tools", 1, 1},
                            {"None", "", 0, 0},
                            {"NONE", "Popu", 1, 0}};
  Strings names;
  Strings expected;
  for (int s = 0; s < 7; ++s) {
    const std::string icon = "kind" + std::to_string(s);
    addIcon(s, {icon, kinds[s].command, kinds[s].docTag, ""});
    names.push_back(icon);
    const Strings one = filledSlot(s, icon, kinds[s].option, kinds[s].subMenu);
    expected.insert(expected.end(), one.begin(), one.end());
  }
  // Slot 7 is empty: its stale markers stay as they were.
  mel("picture -e -vis 1 OVK_Container7OptionBoxIcon; picture -e -vis 1 "
      "OVK_Container7SubMenuIcon;");
  names.push_back("");
  expected.push_back(offScreen(7));
  setNames(names);
  clearTrace();
  ctx.rebuildSlots();
  EXPECT_EQ(calls(), expected);
  for (int s = 0; s < 7; ++s) {
    const std::string n = std::to_string(s);
    EXPECT_EQ(ctx.slotHasOption[s], kinds[s].option) << s;
    EXPECT_EQ(visible("OVK_Container" + n + "OptionBoxIcon"), kinds[s].option == 1) << s;
    EXPECT_EQ(visible("OVK_Container" + n + "SubMenuIcon"), kinds[s].subMenu == 1) << s;
    EXPECT_EQ(ctx.slotCommands[s], kinds[s].command.c_str()) << s;
    EXPECT_EQ(ctx.slotOptionCommands[s], kinds[s].docTag.c_str()) << s;
  }
  // An empty slot still adds a blank entry to each table; without it the entries of later slots
  // would move down and a slot number would pick the wrong command.
  EXPECT_EQ(ctx.slotCommands[7], "");
  EXPECT_EQ(ctx.slotOptionCommands[7], "");
  EXPECT_EQ(ctx.slotHasOption[7], 0);
  EXPECT_TRUE(visible("OVK_Container7OptionBoxIcon"));
  EXPECT_TRUE(visible("OVK_Container7SubMenuIcon"));
}

struct MenuSize {
  Strings entries;
  // Filled slots among the first eight entries, so ten names still count as eight.
  size_t filled;
};

// Eight entries after every rebuild, 8 + 5k commands for k filled slots; entries
// missing from the array are empty slots and entries past the eighth are ignored.
TEST_F(Slots, RebuildAlwaysGivesEightEntries) {
  // i8 and i9 wrap round to windows 0 and 1. They exist as real buttons, so their absence from the
  // commands comes from the limit of eight and not from a failed lookup.
  for (int i = 0; i < 10; ++i)
    addIcon(i % kSlotCount, {"i" + std::to_string(i), "print " + std::to_string(i)});
  const MenuSize sizes[] = {
      {{}, 0},
      {kEight, 0},
      {{"i0", "i1"}, 2},
      {{"", "i1", "", "i3", "", "i5"}, 3},
      {{"i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7"}, kSlotCount},
      {{"i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9"}, kSlotCount},
  };
  for (const MenuSize& m : sizes) {
    SCOPED_TRACE(testing::Message() << m.entries.size() << " entries, " << m.filled << " filled");
    setMenu("sized", m.entries);
    ctx.currentMenu = "sized";
    ctx.iconNames.clear();
    clearTrace();
    ctx.loadMenu();
    const Strings c = calls();
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c[0], "string $fakeStringArray[] =$gOVK_sized");
    // The extra one is the read of the menu array. Three filled slots give 1 + 8 + 15 = 24
    // commands, and the ten-entry menu gives 1 + 8 + 40 = 49, the same as the eight-entry one.
    EXPECT_EQ(c.size(), 1 + kSlotCount + 5 * m.filled) << m.entries.size();
    // The names are kept as loaded, ten of them in the last row; it is the slot tables that are
    // held to eight.
    EXPECT_EQ(strings(ctx.iconNames), m.entries);
    ASSERT_EQ(ctx.slotCommands.length(), unsigned(kSlotCount));
    ASSERT_EQ(ctx.slotOptionCommands.length(), unsigned(kSlotCount));
    ASSERT_EQ(ctx.slotHasOption.length(), unsigned(kSlotCount));
    for (int s = 0; s < kSlotCount; ++s) {
      const bool filled = size_t(s) < m.entries.size() && !m.entries[s].empty();
      EXPECT_EQ(ctx.slotCommands[s], filled ? ("print " + std::to_string(s)).c_str() : "");
      EXPECT_EQ(ctx.slotHasOption[s], 0);
    }
    for (const std::string& command : c)
      EXPECT_EQ(command.find(" i8"), std::string::npos) << command;
  }
}

TEST_F(Slots, SecondRebuildGivesTheSameTable) {
  addIcon(0, {"a", "print 1", "print 2", "A"});
  addIcon(4, {"b", "PopupSubMenu_x", "None", "B"});
  setNames({"a", "", "", "", "b", "", "", ""});
  ctx.rebuildSlots();
  const Strings commands = strings(ctx.slotCommands);
  const Strings options = strings(ctx.slotOptionCommands);
  const std::vector<int> flags = ints(ctx.slotHasOption);
  const Strings first = calls();
  clearTrace();
  // The tables are filled by appending, so a rebuild has to empty them first; otherwise this
  // second one would leave sixteen entries.
  ctx.rebuildSlots();
  EXPECT_EQ(calls(), first);
  EXPECT_EQ(strings(ctx.slotCommands), commands);
  EXPECT_EQ(strings(ctx.slotOptionCommands), options);
  EXPECT_EQ(ints(ctx.slotHasOption), flags);
  EXPECT_EQ(commands, (Strings{"print 1", "", "", "", "PopupSubMenu_x", "", "", ""}));
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Slots, MissingMenuShowsNoEntries) {
  // No menu of this name is declared, so the read is issued but brings no names. The rebuild runs
  // all the same, and the tables keep eight blank entries that can be indexed by slot.
  ctx.currentMenu = "nowhere";
  clearTrace();
  ctx.loadMenu();
  Strings expected = {"string $fakeStringArray[] =$gOVK_nowhere"};
  for (int s = 0; s < kSlotCount; ++s) expected.push_back(offScreen(s));
  EXPECT_EQ(calls(), expected);
  EXPECT_EQ(ctx.iconNames.length(), 0u);
  EXPECT_EQ(strings(ctx.slotCommands), kEight);
}

// Sub-menu entry: the ring re-centres on the cursor; with the ring on screen it is
// hidden, rebuilt and laid out anew, without it only the table is rebuilt.
class SubMenu : public Slots {
 protected:
  SubMenu() {
    useMainMenu();
    ctx.currentMenu = "main";
    ctx.centerX = 500;
    ctx.centerY = 400;
    ctx.loadMenu();
    // Armed by hand so that the entry has something to clear. The cursor and time set next differ
    // from the centre and start values, so the checks show that the entry took them from the host.
    ctx.optionArmed = 1.0;
    mel("simCursor 560 410; simTime 7.5;");
  }
  // The menu name is what follows the 13 characters of "PopupSubMenu_". It is stored in its global
  // first, then the time is read, then the menu's array is copied into the global icon array.
  Strings entryStart() const {
    return {"$gOVKMCurrentMenu =\"tools\"", "timerX", "$gOVKCurrentIcon = $gOVK_tools"};
  }
  // Two filled slots and six empty ones: 8 + 5 * 2 = 18 commands. iconPaint has an option command
  // and iconNest opens a further menu, hence their different markers.
  Strings toolsRebuild() const {
    Strings r = {offScreen(0)};
    const Strings paint = filledSlot(1, "iconPaint", 1, 0);
    r.insert(r.end(), paint.begin(), paint.end());
    r.push_back(offScreen(2));
    const Strings nest = filledSlot(3, "iconNest", 0, 1);
    r.insert(r.end(), nest.begin(), nest.end());
    for (int s = 4; s < kSlotCount; ++s) r.push_back(offScreen(s));
    return r;
  }
  void expectEntered() {
    EXPECT_EQ(ctx.centerX, 560);
    EXPECT_EQ(ctx.centerY, 410);
    EXPECT_EQ(ctx.currentMenu, "tools");
    EXPECT_EQ(ctx.menuEnterTime, 7.5);
    EXPECT_EQ(ctx.optionArmed, 0.0);
    EXPECT_EQ(global("$gOVKMCurrentMenu"), "tools");
    EXPECT_EQ(globalArray("$gOVKCurrentIcon"),
              (Strings{"", "iconPaint", "", "iconNest", "", "", "", ""}));
    EXPECT_EQ(strings(ctx.iconNames), globalArray("$gOVKCurrentIcon"));
    // The names of the menu just left are kept because its icons still have to be hidden after
    // iconNames has been replaced.
    EXPECT_EQ(strings(ctx.previousIconNames),
              (Strings{"", "iconTools", "iconMove", "", "", "", "", ""}));
    EXPECT_EQ(strings(ctx.slotCommands),
              (Strings{"", "print \"paint ran\\n\"", "", "PopupSubMenu_other", "", "", "", ""}));
    EXPECT_TRUE(visible("iconPaint"));
    EXPECT_TRUE(visible("iconNest"));
  }
};

TEST_F(SubMenu, EnteredWithTheRingOnScreen) {
  ctx.wheelShown = 1;
  ctx.editWheelMode = 1.0;
  ctx.layoutWheel();
  clearTrace();
  ctx.enterSubMenu("PopupSubMenu_tools");
  Strings expected = entryStart();
  // Hiding runs after the new names are loaded, so slot 1 hides iconPaint as well as iconTools.
  // The rebuild has to follow, because it makes iconPaint and iconNest visible again; in the
  // reverse order the new menu would end up hidden.
  const Strings hide = {kHideOverlays,
                        kHideEditWheel,
                        offScreen(0),
                        offScreen(1),
                        "control -e -vis 0 iconPaint",
                        "control -e -vis 0 iconTools",
                        offScreen(2),
                        "control -e -vis 0 iconMove",
                        offScreen(3),
                        "control -e -vis 0 iconNest",
                        offScreen(4),
                        offScreen(5),
                        offScreen(6),
                        offScreen(7)};
  expected.insert(expected.end(), hide.begin(), hide.end());
  const Strings rebuild = toolsRebuild();
  expected.insert(expected.end(), rebuild.begin(), rebuild.end());
  // Each window goes off screen before a filled one is placed. Slot 1 lies 27 right of and 63
  // above the centre: from (560, 410) that is left 587, top 347. The old centre (500, 400) would
  // have given 527 and 337.
  for (int s = 0; s < kSlotCount; ++s) {
    expected.push_back(offScreen(s));
    if (s == 1) expected.push_back("window -e -tlc 347 587 OVK_ContainerWindow1");
    if (s == 3) expected.push_back("window -e -tlc 432 587 OVK_ContainerWindow3");
  }
  EXPECT_EQ(calls(), expected);
  expectEntered();
  EXPECT_EQ(ctx.editWheelMode, 0.0);
  EXPECT_FALSE(visible("iconTools"));
  EXPECT_FALSE(visible("iconMove"));
  EXPECT_EQ(corner("OVK_ContainerWindow1"), std::make_pair(587, 347));
  // Slot 2 held iconMove in the menu left and is empty in the new one, so its window has to stay
  // away.
  EXPECT_EQ(corner("OVK_ContainerWindow2"), std::make_pair(0, -50));
}

TEST_F(SubMenu, EnteredWithoutTheRing) {
  ctx.wheelShown = 0;
  clearTrace();
  ctx.enterSubMenu("PopupSubMenu_tools");
  Strings expected = entryStart();
  // The icons of the menu left are hidden before the sub-menu's are shown.
  expected.push_back("control -e -vis 0 iconTools");
  expected.push_back("control -e -vis 0 iconMove");
  const Strings rebuild = toolsRebuild();
  expected.insert(expected.end(), rebuild.begin(), rebuild.end());
  EXPECT_EQ(calls(), expected);
  expectEntered();
  EXPECT_FALSE(visible("iconTools"));
  EXPECT_FALSE(visible("iconMove"));
  // A rebuild only takes windows off screen; placing them is the layout's work, and no layout runs
  // while the ring is not shown.
  for (int s = 0; s < kSlotCount; ++s)
    EXPECT_EQ(corner("OVK_ContainerWindow" + std::to_string(s)), std::make_pair(0, -50)) << s;
}

TEST_F(SubMenu, RemembersOneMenuBack) {
  addIcon(5, {"iconDeep", "print 5"});
  setMenu("other", {"", "", "", "", "", "iconDeep", "", ""});
  ctx.enterSubMenu("PopupSubMenu_tools");
  ctx.enterSubMenu("PopupSubMenu_other");
  EXPECT_EQ(ctx.currentMenu, "other");
  EXPECT_EQ(global("$gOVKMCurrentMenu"), "other");
  // Only one menu is remembered: after the second entry this is "tools", and the names of "main"
  // are gone. Each entry therefore has to hide the icons of the menu it leaves while it still
  // knows them.
  EXPECT_EQ(strings(ctx.previousIconNames),
            (Strings{"", "iconPaint", "", "iconNest", "", "", "", ""}));
  EXPECT_EQ(strings(ctx.iconNames), (Strings{"", "", "", "", "", "iconDeep", "", ""}));
}

// Two entries before the ring was ever shown: each entry hides the menu it leaves and
// the release the last two, so no menu's icons stay visible.
TEST_F(SubMenu, NoControlsStayVisibleAfterTwoHiddenEntries) {
  addIcon(5, {"iconDeep", "print 5"});
  setMenu("other", {"", "", "", "", "", "iconDeep", "", ""});
  // A real press starts the gesture, so that the release below has one to end and runs its
  // clean-up.
  press(500, 400, 1.0);
  ctx.enterSubMenu("PopupSubMenu_tools");
  ctx.enterSubMenu("PopupSubMenu_other");
  release(500, 400, 9.0);
  EXPECT_FALSE(visible("iconTools"));
  EXPECT_FALSE(visible("iconMove"));
  EXPECT_FALSE(visible("iconPaint"));
  EXPECT_FALSE(visible("iconNest"));
  EXPECT_FALSE(visible("iconDeep"));
  expectGestureOver();
}

TEST_F(SubMenu, ShortPopupCommandNamesNoMenu) {
  clearTrace();
  // The text ends right after the prefix, so the tail is empty and is no valid menu name. The
  // command that stores the name is left out, and the first call is the time query that otherwise
  // comes second.
  ctx.enterSubMenu("PopupSubMenu_");
  EXPECT_EQ(ctx.currentMenu, "");
  const Strings c = calls();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c[0], "timerX");
  EXPECT_EQ(global("$gOVKMCurrentMenu"), "");
}

// Names that reach a command as bare words are checked first; a name that fails is
// never written, as if the command carrying it had failed.
TEST(Names, MenuAndControlNames) {
  // Among these rows the two checks differ only over "|", which joins the parts of a control path
  // but cannot stand in the variable name built from a menu name. The last row holds a two-byte
  // UTF-8 letter, which both refuse.
  struct Case {
    const char* name;
    bool menu, control;
  } cases[] = {{"main", true, true},         {"Menu_2", true, true}, {"_", true, true},
               {"", false, false},           {"a|b", false, true},   {"|a|b", false, true},
               {"a b", false, false},        {"a;b", false, false},  {"a\"b", false, false},
               {"a\nb", false, false},       {"a-b", false, false},  {"$g", false, false},
               {"caf\xc3\xa9", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("name \"") + c.name + "\"");
    EXPECT_EQ(HaloDeckText::isMenuName(c.name), c.menu) << c.name;
    EXPECT_EQ(HaloDeckText::isControlName(c.name), c.control) << c.name;
  }
}

TEST_F(Slots, MenuNameInjectionRunsNothing) {
  setMenu("main", {"", "", "", "", "", "", "", ""});
  ctx.currentMenu = "main; print \"owned\"";
  clearTrace();
  ctx.loadMenu();
  // Unlike a menu that is merely undeclared, not even the read of the array is issued, so the
  // first call is already slot 0 going off screen.
  Strings expected;
  for (int s = 0; s < kSlotCount; ++s) expected.push_back(offScreen(s));
  EXPECT_EQ(calls(), expected);
  EXPECT_EQ(strings(ctx.slotCommands), kEight);
  EXPECT_EQ(sim.output().find("owned"), std::string::npos) << sim.output();
}

TEST_F(Slots, SubMenuNameInjectionRunsNothing) {
  useMainMenu();
  setNames({"", "iconTools", "iconMove", "", "", "", "", ""});
  mel("simCursor 520 300; simTime 3;");
  clearTrace();
  ctx.enterSubMenu("PopupSubMenu_tools; print \"owned\"");
  const Strings c = calls();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c[0], "timerX");
  // The two icons of the menu left hidden, and an empty table: the menu left is not
  // shown again.
  EXPECT_EQ(c.size(), 1u + 2u + kSlotCount);
  // The member keeps the refused text as it came; the check is made where a command would be built
  // from it.
  EXPECT_EQ(ctx.currentMenu, "tools; print \"owned\"");
  EXPECT_EQ(ctx.iconNames.length(), 0u);
  EXPECT_EQ(strings(ctx.slotCommands), kEight);
  EXPECT_EQ(global("$gOVKMCurrentMenu"), "");
  EXPECT_EQ(sim.output().find("owned"), std::string::npos) << sim.output();
}

TEST_F(Slots, IconNameInjectionIsAnEmptySlot) {
  addIcon(2, {"iconMove", "print 2"});
  // The text starts with the name of a real button, so searching the commands for "iconMove" finds
  // any use of it, whole or cut short.
  const std::string bad = "iconMove; print \"owned\"";
  setNames({"", "", bad, "", "", "", "", ""});
  ctx.centerX = 500;
  ctx.centerY = 400;
  clearTrace();
  ctx.rebuildSlots();
  ctx.layoutWheel();
  // hideWheel goes through the previous names as well as the current ones, so the refused name has
  // to be in both lists to cover each path.
  ctx.previousIconNames.append(bad.c_str());
  ctx.hideWheel();
  for (const std::string& command : calls())
    EXPECT_EQ(command.find("iconMove"), std::string::npos) << command;
  EXPECT_EQ(strings(ctx.slotCommands), kEight);
  EXPECT_EQ(ints(ctx.slotHasOption), std::vector<int>(kSlotCount, 0));
  EXPECT_EQ(sim.output().find("owned"), std::string::npos) << sim.output();
}

TEST_F(Slots, ControlPathsAreNames) {
  addIcon(2, {"iconMove", "print 2"});
  const std::string path = "OVK_ContainerWindow2|OVK_Container2Layout|iconMove";
  setNames({"", "", path, "", "", "", "", ""});
  clearTrace();
  ctx.analyseSlot(2);
  // The path is written whole into every command that names the icon, and the query through it
  // still finds iconMove's own command.
  EXPECT_EQ(calls(), filledSlot(2, path, 0, 0));
  EXPECT_EQ(ctx.slotCommands[0], "print 2");
}

}  // namespace
}  // namespace ringtest
