// The radial icon-menu tool context: lays a menu's icons out on a ring around a
// press, follows the pointer, and runs the chosen command on release.
#pragma once

#include <maya/MEvent.h>
#include <maya/MIntArray.h>
#include <maya/MPxContext.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "CommandText.h"

class HaloDeckContext : public MPxContext {
 public:
  HaloDeckContext();
  virtual ~HaloDeckContext();

  virtual void toolOnSetup(MEvent& event);

  // Pointer handlers: the host calls them while this is the current tool.
  virtual MStatus doPress(MEvent& event);
  virtual MStatus doRelease(MEvent& event);
  virtual MStatus doDrag(MEvent& event);
  virtual MStatus doHold(MEvent& event);

  // Settings, edited and queried by the context command.
  void setOptionBoxDelay(double delay);
  double getOptionBoxDelay() const;
  void setLeftMenu(const MString& name);
  MString getLeftMenu() const;
  void setMiddleMenu(const MString& name);
  MString getMiddleMenu() const;
  void sourceMelCode();

  // Drives a whole gesture from the mouse-button state (the -startLoop flag).
  void runStartLoop();

  // Pointer geometry. readCursor and measurePointer return whether the cursor could
  // be read; when it could not, they work from the last position read.
  bool readCursor(int& x, int& y);
  bool measurePointer(double& distance, int& slot);
  void layoutWheel();

  // Menu loading and the slot table.
  void loadMenu();
  void rebuildSlots();
  void analyseSlot(int slot);
  void enterSubMenu(const MString& popupCommand);

  // Ring display.
  void placeSlotWindow(int slot, int left, int top);
  void hideWheel();
  void highlightSlot(int slot);
  void showEditWheel(int mode);
  void showInfoText(int slot);
  void hideOverlays();

  // Command dispatch.
  void setHoverSlot(int slot);
  void runSlotCommand(int slot);
  void runOptionCommand(int slot);
  void editWheelChoice(double distance, int highlightOnly);
  void restoreTool();

  // Hides of the ring that the host failed: remembered, and issued again at the
  // next press.
  void noteHide(const MString& command, const MStatus& status);
  void noteControlHide(const MString& control, const MStatus& status);
  void reissueFailedHides();

  // Gesture flags.
  int dragArmed;
  int buttonDown;
  int wheelShown;
  int hoverSlot;
  // Times, in seconds of the host's MEL timer.
  double lastMoveTime;
  double pressTime;
  double menuEnterTime;
  double optionBoxDelay;
  // Overlay flags, 0.0 or 1.0.
  double optionArmed;
  double editWheelMode;
  // Cursor as read by the start loop.
  int loopCursorX;
  int loopCursorY;
  int lastPopupSlot;
  // Ring centre, screen pixels.
  int centerX;
  int centerY;
  // The slot table: entry i describes slot i of the menu on show.
  MStringArray slotCommands;
  MStringArray slotOptionCommands;
  MIntArray slotHasOption;
  // Icon control names of the menu left by the latest sub-menu entry, and of the
  // menu on show.
  MStringArray previousIconNames;
  MStringArray iconNames;
  MString currentMenu;
  MString leftMenu;
  MString middleMenu;
  int wheelRadius;
  // Decimal text of the last filled slot window's corner.
  MString slotLeftText;
  MString slotTopText;
  // What the context knows after a host call failed. In a gesture without failures
  // the three flags are 1, every filled slot's entry of slotKnown is 1 and
  // pendingHides is empty, and none of them changes what the context does.
  //
  // The last cursor position read; readCursor hands it out when a read fails. Set
  // by readCursor at every read that succeeds.
  int lastCursorX;
  int lastCursorY;
  // 1 when the press's "timerX" read succeeded. Set by doPress; read by doHold and
  // doRelease: with 0 no timed feature (option box, edit wheel, quick release)
  // comes up in the gesture, and a hold puts the gesture's choice in doubt.
  int pressTimeKnown;
  // 1 when lastMoveTime holds the time of the latest hover restart. Set by doPress,
  // doDrag and setHoverSlot from their timer read; read by doHold: with 0 the
  // option box cannot come up, and a hold in the option band puts the choice in
  // doubt.
  int hoverTimeKnown;
  // 1 while nothing the gesture's choice rests on is in doubt. doPress sets it to 1,
  // or to 0 when the ring centre or the left button could not be read. doDrag and
  // doHold set it to 0 when a failed read or command leaves them unable to tell
  // what the fault-free gesture would do here (enter a sub-menu, bring up the
  // option box or the edit wheel); runStartLoop when its release test cannot read
  // the button. With 0 no sub-menu is entered, no timed feature comes up and the
  // release runs nothing: a failure may cancel the user's choice, never put
  // another in its place.
  int gestureKnown;
  // Per slot, what the table and the markers are known to say of the icon, as the
  // bits below; 0 for an empty slot. Without kSlotCommandKnown (the command query
  // or the sub-menu marker's set failed) the slot runs nothing and opens no
  // sub-menu; without kSlotOptionKnown (the doc-tag query failed) it has no option
  // box, and resting on it puts the gesture's choice in doubt. Cleared by
  // rebuildSlots, one entry appended per slot by analyseSlot.
  enum { kSlotCommandKnown = 1, kSlotOptionKnown = 2 };
  MIntArray slotKnown;
  // Hide commands of the ring (overlays, edit wheel, icon controls) that failed.
  // noteHide adds a failed one and drops one that has now succeeded;
  // reissueFailedHides, at the start of doPress, issues each again and keeps those
  // that fail again.
  MStringArray pendingHides;
  // The command being issued; its storage serves every command of the context.
  HaloDeckText::CommandText commandText;
};
