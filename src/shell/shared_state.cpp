/*
 * Records the main window's visibility in the shared flag once setup has registered it.
 */
#include "shell/shared_state.h"

namespace corvanta::shell {

void store_main_visibility(const fw::AppHandle& app, bool visible) {
  if (auto state = app.state<MainVisibilityState>()) state->visible.store(visible);
}

}  // namespace corvanta::shell
