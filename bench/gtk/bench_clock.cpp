/*
 * Gives milliseconds since the harness's start, read from CORVANTA_BENCH_T0_NS, and prints each
 * named milestone once. An unset variable prints -1.0; a non-numeric value is read by atof as 0.
 */
#include "bench_clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

namespace corvanta::bench {

double milliseconds_since_exec() {
  const char* start = std::getenv("CORVANTA_BENCH_T0_NS");
  if (!start) return -1;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) - std::atof(start)) / 1e6;
}

void report_milestone(const char* name) {
  // The set has no lock, so every call must come from the same thread.
  static std::set<std::string> reported;
  if (reported.insert(name).second) std::fprintf(stderr, "%s-ms %.1f\n", name, milliseconds_since_exec());
}

}  // namespace corvanta::bench
