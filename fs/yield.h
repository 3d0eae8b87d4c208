// Yielding to the event loop, and asking long work to stop.
//
// Long work (walking a tree, adding names, the engine's messages) calls
// YieldToEvents() at every step so that a window can repaint and handle clicks.  The
// window sets the hook; without one, YieldToEvents() does nothing.  Closing the window
// asks the work to stop: from then on YieldToEvents() answers false.
#pragma once

#include <functional>

namespace fs {

void SetYieldHook(std::function<void()> hook);
// Runs the hook; false once a stop was requested.
bool YieldToEvents();

void RequestStop();
bool StopRequested();
void ClearStop();

}  // namespace fs
