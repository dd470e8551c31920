#include "bench_clock.h"

#include <cstdlib>
#include <ctime>

namespace corvanta::bench {

double milliseconds_since_exec() {
  const char* start = std::getenv("CORVANTA_BENCH_T0_NS");
  if (!start) return -1;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) - std::atof(start)) / 1e6;
}

}  // namespace corvanta::bench
