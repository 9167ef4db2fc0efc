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
#include "SlotCount.h"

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

  // The state of the radial menu. Every field is public, so that the context's
  // operations (one source file per concern) and its tests share it by name. Each
  // says who sets it, who clears it, and what a sentinel value means. Flags are 0
  // or 1 unless said otherwise; times are seconds of the host's MEL timer
  // ("timerX"); coordinates are screen pixels, x to the right, y downward.
  //
  // The fields come in three groups: the radial menu's state (dragArmed to
  // slotTopText), the record of what a failed host call left in doubt (known), and
  // the context's working storage (the last cursor read, the failed hides, the
  // command text).
  //
  // A gesture is one press, its drags and holds, and its release. Per gesture,
  // doPress sets buttonDown, lastMoveTime, pressTime, editWheelMode, wheelShown,
  // dragArmed, centerX, centerY, currentMenu and the doubt record's pressTime,
  // hoverTime and gesture, and sets menuEnterTime back to long ago; hoverSlot,
  // lastPopupSlot and optionArmed keep their values from one gesture to the next.

  // 1 once the first drag event after a press has been consumed (that drag only
  // notes the movement). Cleared by doPress, set by doDrag.
  int dragArmed;
  // 1 while a press is in progress. Set by doPress, cleared by doRelease; doDrag and
  // doHold do nothing of a gesture's work while it is 0.
  int buttonDown;
  // 1 once the ring has been laid out on screen in this gesture. Cleared by doPress,
  // set by the first doHold.
  int wheelShown;
  // The slot under the pointer when the hover timer (lastMoveTime) last restarted;
  // -1 at construction, matching no slot, so that the first hold of a context
  // always restarts the timer for the slot it rests on. Set only by setHoverSlot
  // (from doHold); never cleared.
  int hoverSlot;
  // Start of the current hover: the time of the press, of the latest drag event or
  // of the latest hover restart. Set by doPress, doDrag and setHoverSlot; read by
  // doHold for the option-box delay. A timer read that fails leaves the time
  // before (see known.hoverTime).
  double lastMoveTime;
  // Time of the press (a copy of lastMoveTime). Set by doPress; read by doHold (the
  // edit wheel's delay).
  double pressTime;
  // Time the latest sub-menu of this gesture was entered. Set by enterSubMenu; read
  // by doRelease: a release near the centre less than 0.4 s after it runs the slot
  // through which the sub-menu was entered. Far in the past (kLongAgo) at
  // construction and at every press, so that no release counts as quick before an
  // entry of its own gesture; a timer read that fails at an entry leaves the
  // earlier time, or that far past.
  double menuEnterTime;
  // How long the pointer must rest on a slot before its option-box button shows.
  // Set by the constructor from the option variable OVKOptionBoxDelayRelease (0.0
  // when it cannot be read) and by setOptionBoxDelay (the -optionBoxDelay flag),
  // stored as given, with no range check.
  double optionBoxDelay;
  // 1.0 while the option-box button is shown (0.0 or 1.0, a double). Set by doHold
  // when the delay has passed; cleared by doDrag, doRelease, setHoverSlot and
  // enterSubMenu, and by doHold when the button could not be shown.
  double optionArmed;
  // 1.0 while the edit wheel is shown (0.0 or 1.0, a double). Cleared by doPress;
  // set by showEditWheel to its mode (showEditWheel(0) hides the wheel), and back
  // to 0.0 when the wheel could not be shown.
  double editWheelMode;
  // The cursor as the start loop read it at its latest pass. Written by
  // runStartLoop before it reads them; 0 until the first loop.
  int loopCursorX;
  int loopCursorY;
  // Slot of the sub-menu icon whose menu was entered last. Set by doDrag just
  // before enterSubMenu; read by doRelease for the quick release, which
  // menuEnterTime's far-past start keeps from reading the starting 0.
  int lastPopupSlot;
  // Ring centre. Set by doPress and enterSubMenu from the cursor; read by every
  // measurement and layout. A cursor read that fails leaves the last position
  // seen (lastCursorX, lastCursorY).
  int centerX;
  int centerY;
  // The slot table: entry i describes slot i of the menu on show, kSlotCount
  // entries once a press has run. slotCommands holds the icon's command,
  // slotOptionCommands its doc tag (the option-box command; "None" or "" for none),
  // slotHasOption 1 when it has an option box; an empty slot has "", "" and 0.
  // rebuildSlots clears the three arrays and known.slots, and analyseSlot appends one entry
  // per slot, at every press and every sub-menu entry.
  MStringArray slotCommands;
  MStringArray slotOptionCommands;
  MIntArray slotHasOption;
  // Icon control names of the menu that the latest sub-menu entry left (cleared by
  // doPress, a copy of iconNames made by enterSubMenu), and of the menu on show
  // (index = slot, "" = empty slot; cleared by doPress, set by loadMenu and
  // enterSubMenu; analyseSlot clears the entry of an icon that cannot be shown or
  // whose command cannot be read). hideWheel hides the controls of both.
  MStringArray previousIconNames;
  MStringArray iconNames;
  // Name of the menu on show: doPress copies leftMenu or middleMenu by the button
  // that went down; enterSubMenu sets the sub-menu's name. "" at construction.
  MString currentMenu;
  // The menus bound to the left and middle buttons (-menuLeftButton,
  // -menuMiddleButton). Set by setLeftMenu and setMiddleMenu; "" (no menu) at
  // construction. A new name takes effect at the next press.
  MString leftMenu;
  MString middleMenu;
  // Radius of the ring: 60, set by the constructor and never changed.
  int wheelRadius;
  // Decimal text of the corner of the slot window placed last. Written by
  // placeSlotWindow only, as the command's pieces; "" at construction.
  MString slotLeftText;
  MString slotTopText;
  // What the context can be sure of when a host call has failed: the record of
  // doubt. In a gesture without failures the four flags are 1 (as at
  // construction) and every filled slot's entry of slots holds both bits, and
  // nothing here changes what the context does. A failure clears what it leaves
  // unsure, and what rests on that does not happen: a failure may cancel the
  // user's choice, never put another in its place.
  struct Known {
    Known() : pressTime(1), hoverTime(1), delay(1), gesture(1) {}

    // 1 when the press's "timerX" read succeeded (pressTime holds the press's
    // time). Set by doPress; read by doHold and doRelease: with 0 no timed feature
    // (option box, edit wheel, quick release) comes up in the gesture, and a hold
    // puts the gesture's choice in doubt.
    int pressTime;
    // 1 when lastMoveTime holds the time of the latest hover restart. Set by
    // doPress, doDrag and setHoverSlot from their timer read; read by doHold: with
    // 0 the option box cannot come up, and a hold in the option band puts the
    // choice in doubt.
    int hoverTime;
    // 1 when optionBoxDelay holds the option variable's value or one the command
    // set; 0 when the constructor could not read the option variable, until
    // setOptionBoxDelay. Read by doHold: with 0 a rest in the option band puts the
    // choice in doubt, as the option box may or may not have come up.
    int delay;
    // 1 while nothing the gesture's choice rests on is in doubt. doPress sets it to
    // 1, or to 0 when the ring centre or the left button could not be read. doDrag
    // and doHold set it to 0 when a failed read or command leaves them unable to
    // tell what the fault-free gesture would do here (enter a sub-menu, bring up
    // the option box or the edit wheel); runStartLoop when its release test cannot
    // read the button. With 0 no sub-menu is entered, no timed feature comes up and
    // the release runs nothing.
    int gesture;
    // Per slot, what the slot table and the markers are known to say of the icon,
    // as the bits below; 0 for an empty slot. Without kSlotCommand (the sub-menu
    // marker's set failed) the slot runs nothing and opens no sub-menu; without kSlotOption (the
    // doc-tag query failed) it has no option box, and resting on it puts the gesture's choice in
    // doubt. Cleared by rebuildSlots, one entry appended per slot by analyseSlot.
    enum { kSlotCommand = 1, kSlotOption = 2 };
    MIntArray slots;
  };
  Known known;

  // The last cursor position read; readCursor hands it out when a read fails. Set
  // by readCursor at every read that succeeds; 0, 0 until the first.
  int lastCursorX;
  int lastCursorY;
  // Hide commands of the ring (overlays, edit wheel, icon controls) that failed;
  // empty in a session without failures. noteHide adds a failed one and drops one
  // that has now succeeded; reissueFailedHides, at the start of doPress, issues
  // each again and keeps those that fail again.
  MStringArray pendingHides;
  // The command being issued; its storage serves every command of the context.
  HaloDeckText::CommandText commandText;
};
