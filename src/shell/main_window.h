// When the main window is shown, what closing it does, and when the splash window goes away.
#pragma once

#include "corvanta/framework/app_handle.h"
#include "corvanta/framework/events.h"
#include "corvanta/framework/window.h"

namespace corvanta::shell {

// Ready: the main window is unminimized, shown and focused, and recorded as visible.
void handle_run_event(const fw::AppHandle& app, const fw::RunEvent& event);

// A close request on "main" is refused: the window is hidden and recorded as not visible.
void handle_window_event(fw::Window& window, fw::WindowEvent& event);

// Ten seconds after setup: shows the main window unless it reports itself visible, and closes the
// splash window if it still reports itself visible. Runs on an async-runtime worker.
void splash_fallback_task(fw::AppHandle app);

}  // namespace corvanta::shell
