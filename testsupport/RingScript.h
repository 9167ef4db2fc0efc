// The MEL that builds the ring's world in the simulated host, as the menu scripts
// would: the eight slot windows with their layouts and marker pictures, the
// highlight frame with the option-box button, the label window, the edit wheel with
// its three check boxes, and the globals the plug-in's commands name. The context's
// tests and the benchmarks build their scenes from it; each adds the procedures and
// settings of its own.
#pragma once

#include <string>
#include <vector>

namespace halodeck::testsupport {

// Text as a MEL string literal: between double quotes, with a backslash before each
// backslash and double quote, and a line feed written as \n.
std::string melQuote(const std::string& text);

// Where the ring's windows start: on screen, each at a corner of its own, so that a
// test sees every window the context hides; or off screen, as after a gesture.
enum class RingStart { OnScreen, OffScreen };

// The windows, controls and globals. $gHD_Ctx names the context "haloDeckContext1";
// $gBeforeOVKMTool, the tool a release gives back, is `toolBefore`.
std::string ringScript(RingStart start, const std::string& toolBefore);

// An icon text button in slot window `slot` (its layout OVK_Container<slot>Layout),
// with its command, doc tag (the option-box command, or "None") and label; hidden
// until the context shows it when `hidden`.
std::string iconScript(int slot, const std::string& name, const std::string& command,
                       const std::string& docTag, const std::string& label, bool hidden);

// The global array $gOVK_<menu> with these entries, the icon names of its slots.
std::string menuScript(const std::string& menu, const std::vector<std::string>& entries);

}  // namespace halodeck::testsupport
