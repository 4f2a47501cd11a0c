// Work put off until a window has painted for the first time.
#pragma once
// Work that waits until a window is on the screen.

#include <functional>

class wxWindow;

/// Runs `work` once, on the event loop, after `window` has been painted for the first
/// time: start-up work the user does not see waits until the window shows. Nothing runs
/// when the window is destroyed first.
void AfterFirstPaint(wxWindow* window, std::function<void()> work);
