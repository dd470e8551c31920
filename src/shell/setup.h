// The setup hook: the tray with its menu, the shared values, and the splash fallback task.
#pragma once

#include "corvanta/framework/app_handle.h"
#include "corvanta/framework/result.h"

namespace corvanta::shell {

fw::Status setup_app(const fw::AppHandle& app);

}  // namespace corvanta::shell
