// The commands that address a slot window and its two marker pictures. They are the
// same for every menu and every context, so each is built once, on first use, and
// handed to the host as it stands.
#pragma once

#include <maya/MString.h>

namespace HaloDeckText {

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

}  // namespace HaloDeckText
