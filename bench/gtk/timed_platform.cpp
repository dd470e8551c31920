#include "timed_platform.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "corvanta/config/window_entry.h"

namespace corvanta::bench {

double milliseconds_since_exec() {
  const char* start = std::getenv("CORVANTA_BENCH_T0_NS");
  if (!start) return -1;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) - std::atof(start)) / 1e6;
}

fw::Result<std::unique_ptr<fw::NativeWindow>> TimedPlatform::create_window(fw::WindowSetup setup) {
  if (setup.entry && setup.entry->label == "splashscreen") {
    auto page_load = std::move(setup.events.page_load);
    setup.events.page_load = [page_load, reported = false](fw::PageLoadKind kind, const std::string& url) mutable {
      if (kind == fw::PageLoadKind::Finished && !reported) {
        reported = true;
        std::fprintf(stderr, "splash-finished-ms %.1f\n", milliseconds_since_exec());
      }
      if (page_load) page_load(kind, url);
    };
  }
  return inner_.create_window(std::move(setup));
}

}  // namespace corvanta::bench
