// Command dispatch: hover restarts, slot and option-box commands, the edit wheel's
// actions, and giving the tool back.
#include "RingFixture.h"

namespace ringtest {
namespace {

using Strings = std::vector<std::string>;

class Dispatch : public RingTest {
 protected:
  Dispatch() {
    addIcon(2, {"iconMove", "print \"move ran\\n\"", "print \"move options\\n\"", "Move"});
    addIcon(4, {"iconSub", "PopupSubMenu_tools", "print \"sub options\\n\"", "Sub"});
    setMenu("main", {"", "", "iconMove", "", "iconSub", "", "", ""});
    ctx.currentMenu = "main";
    ctx.loadMenu();
    clearTrace();
  }
};

TEST_F(Dispatch, HoverRestartRunsEvenForTheSameSlot) {
  ctx.hoverSlot = 3;
  for (int round = 0; round < 2; ++round) {
    ctx.optionArmed = 1.0;
    mel("iconTextButton -e -vis 1 OVKOptionActiveButton; simTime " + num(4.0 + round) + ";");
    clearTrace();
    ctx.setHoverSlot(3);
    EXPECT_EQ(calls(), (Strings{"timerX", kHideOption}));
    EXPECT_EQ(ctx.hoverSlot, 3);
    EXPECT_EQ(ctx.lastMoveTime, 4.0 + round);
    EXPECT_EQ(ctx.optionArmed, 0.0);
    EXPECT_FALSE(visible("OVKOptionActiveButton"));
  }
}

TEST_F(Dispatch, SlotCommandRunsWithUndoAndIsQueued) {
  ctx.runSlotCommand(2);
  EXPECT_EQ(calls(),
            (Strings{"picture -q -vis OVK_Container2SubMenuIcon", "[undo] print \"move ran\\n\"",
                     "addToRecentCommandQueue (string2MelString(`iconTextButton -q -c "
                     "iconMove`)) \"OVK\" "}));
  EXPECT_EQ(sim.output(), "move ran\n");
  ASSERT_EQ(sim.ui().recentCommands.size(), 1u);
  EXPECT_EQ(sim.ui().recentCommands[0].label, "OVK");
}

TEST_F(Dispatch, SubMenuIconRunsNothing) {
  ctx.runSlotCommand(4);
  EXPECT_EQ(calls(), Strings{"picture -q -vis OVK_Container4SubMenuIcon"});
  EXPECT_TRUE(sim.ui().recentCommands.empty());
  EXPECT_TRUE(sim.undoRecord().empty());
}

// An icon name that is not a control name never reaches the queue's command.
TEST_F(Dispatch, QueueEntryNeedsAControlName) {
  ctx.iconNames[2] = "iconMove`)) \"OVK\"; print \"owned\"; //";
  ctx.runSlotCommand(2);
  EXPECT_EQ(calls(),
            (Strings{"picture -q -vis OVK_Container2SubMenuIcon", "[undo] print \"move ran\\n\""}));
  EXPECT_TRUE(sim.ui().recentCommands.empty());
  EXPECT_EQ(sim.output(), "move ran\n");
}

// The queue entry reads the icon's command when it runs; the command that ran is
// the one read when the menu was loaded.
TEST_F(Dispatch, QueueRecordsTheCommandAtTheRelease) {
  mel("iconTextButton -e -c \"print \\\"changed\\\\n\\\"\" iconMove;");
  ctx.runSlotCommand(2);
  EXPECT_EQ(sim.output(), "move ran\n");
  ASSERT_EQ(sim.ui().recentCommands.size(), 1u);
  // string2MelString hands the queue the command written for a MEL string.
  EXPECT_EQ(sim.ui().recentCommands[0].command, "print \\\"changed\\\\n\\\"");
}

TEST_F(Dispatch, OptionCommandRunsAfterTheToolIsGivenBack) {
  ctx.runOptionCommand(4);  // no sub-menu test here
  EXPECT_EQ(calls(), (Strings{"if ( `currentCtx` == $gHD_Ctx) setToolTo $gBeforeOVKMTool;",
                              "print \"sub options\\n\""}));
  EXPECT_EQ(sim.currentTool(), "selectSuperContext");
  EXPECT_EQ(sim.output(), "sub options\n");
  clearTrace();
  ctx.restoreTool();
  EXPECT_EQ(calls(), Strings{kRestoreQuery});
}

TEST_F(Dispatch, RestoreOnlyWhileThisToolIsCurrent) {
  ctx.restoreTool();
  EXPECT_EQ(calls(), (Strings{kRestoreQuery, kRestore}));
  EXPECT_EQ(sim.currentTool(), "selectSuperContext");
  mel("setToolTo moveSuperContext;");
  clearTrace();
  ctx.restoreTool();
  EXPECT_EQ(calls(), Strings{kRestoreQuery});
  EXPECT_EQ(sim.currentTool(), "moveSuperContext");
}

TEST_F(Dispatch, RestoreWhenTheRecordedToolIsThisOne) {
  mel("$gBeforeOVKMTool = \"haloDeckContext1\"; setToolTo haloDeckContext1;");
  ctx.runOptionCommand(2);
  clearTrace();
  ctx.restoreTool();
  EXPECT_EQ(calls(), (Strings{kRestoreQuery, kRestore}));
}

// The edit wheel's procedures get the menu's name as a bare word: a name that is not
// a plain word is never handed on.
TEST_F(Dispatch, EditWheelActionsNeedAPlainMenuName) {
  struct Case {
    int y;
    const char* action;
  } cases[] = {{380, "evalDeferred(\"popUpEditMarkingMenu "}, {420, "OVK_LinkMenu "}};
  ctx.centerX = 500;
  ctx.centerY = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pointer at y " << c.y);
    mel("simCursor 500 " + std::to_string(c.y) + ";");
    ctx.currentMenu = "main";
    clearTrace();
    ctx.editWheelChoice(10.0, 0);
    const Strings plain = calls();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].rfind(c.action, 0), 0u) << plain[0];

    ctx.currentMenu = "main; print \"owned\"";
    clearTrace();
    ctx.editWheelChoice(10.0, 0);
    EXPECT_EQ(calls(), Strings{});
  }
  mel("print \"after\\n\";");  // any deferred command has run by now
  EXPECT_NE(sim.output().find("edit main in "), std::string::npos) << sim.output();
  EXPECT_NE(sim.output().find("link main in "), std::string::npos) << sim.output();
  EXPECT_EQ(sim.output().find("owned"), std::string::npos) << sim.output();
}

}  // namespace
}  // namespace ringtest
