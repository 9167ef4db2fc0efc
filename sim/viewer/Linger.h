// How long a thread of the viewer that has just passed on a call, or answered one,
// stays awake watching for the next before it sleeps. While a button is held the
// page sends a call every frame or so (a drag) and at least every 50 ms (a hold):
// a thread that slept between them would be woken for each, and waking a sleeping
// thread on an idle processor costs more than the simulator's work on the call.
//
// Watching keeps a processor busy (yielding it at each look), so it is done only
// where the process may use four or more: on fewer, the browser on the same machine
// needs them more than the viewer does, and the time is zero.
#pragma once

#include <chrono>

namespace halodeck::viewer {

std::chrono::milliseconds lingerTime();

}  // namespace halodeck::viewer
