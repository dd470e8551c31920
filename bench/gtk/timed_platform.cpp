/*
 * Wraps the splash window's page-load callback so that it prints splash-finished once, then hands
 * every window setup to the inner platform.
 */
#include "timed_platform.h"

#include <cstdio>

#include "bench_clock.h"
#include "corvanta/config/window_entry.h"

namespace corvanta::bench {

fw::Result<std::unique_ptr<fw::NativeWindow>> TimedPlatform::create_window(fw::WindowSetup setup) {
  if (setup.entry && setup.entry->label == "splashscreen") {
    auto page_load = std::move(setup.events.page_load);
    // The flag is a capture, so it belongs to this one splash window. The original callback still
    // runs for every event.
    setup.events.page_load = [page_load, reported = false](const fw::PageLoadEvent& event) mutable {
      if (event.kind == fw::PageLoadKind::Finished && !reported) {
        reported = true;
        std::fprintf(stderr, "splash-finished-ms %.1f\n", milliseconds_since_exec());
      }
      if (page_load) page_load(event);
    };
  }
  return inner_.create_window(std::move(setup));
}

}  // namespace corvanta::bench
