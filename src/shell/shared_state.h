// The shell's two shared values, registered by the setup hook.
#pragma once

#include <atomic>

#include "corvanta/framework/tray.h"

namespace corvanta::shell {

// Whether the main window is shown to the user, as far as the shell knows. Every access is one
// atomic load or store; the tray toggle's load and later store are two accesses, and a store from the
// fallback task between them loses to the later one.
struct MainVisibilityState {
  std::atomic<bool> visible{false};
};

// A second handle to the tray menu's "admin" item.
struct AdminMenuState {
  fw::MenuItem item;
};

// Stores `visible` when the flag is registered; does nothing before.
void store_main_visibility(const fw::AppHandle& app, bool visible);

}  // namespace corvanta::shell
