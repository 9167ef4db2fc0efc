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

  // Pointer geometry.
  void readCursor(int& x, int& y);
  void measurePointer(double& distance, int& slot);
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
  // The command being issued; its storage serves every command of the context.
  HaloDeckText::CommandText commandText;
};
