// The fixed commands that hide the ring's windows and address a slot window and its
// two marker pictures. They are the same for every menu and every context, so each
// is built once, on first use, and handed to the host as it stands.
#pragma once

#include <maya/MString.h>

namespace HaloDeckText {

// A window is hidden by moving its top-left corner off screen, to top -50, left 0;
// the window's name follows.
const char* const kMoveOffScreen = "window -e -tlc -50 0 ";

// For a slot 0 to 7, as every caller's is; any other slot gets the empty command.
// "window -e -tlc -50 0 OVK_ContainerWindow<slot>"
const MString& slotWindowOffScreen(int slot);
// " OVK_ContainerWindow<slot>": the window's name, as it ends a command
const MString& slotWindowNameEnding(int slot);
// "picture -e -vis <visible> OVK_Container<slot>OptionBoxIcon", visible 0 or 1
const MString& showOptionMarker(int slot, int visible);
// "picture -e -vis <visible> OVK_Container<slot>SubMenuIcon", visible 0 or 1
const MString& showSubMenuMarker(int slot, int visible);
// "picture -q -vis OVK_Container<slot>SubMenuIcon"
const MString& querySubMenuMarker(int slot);

// "window -e -tlc -50 0 OVKEditWheelWindow"
const MString& editWheelOffScreen();
// The overlays in one command: the label window and the highlight frame off screen,
// the option-box button hidden.
const MString& overlaysOffScreen();

}  // namespace HaloDeckText
