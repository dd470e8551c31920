// The benchmark harness writes the wall clock, in nanoseconds, to CORVANTA_BENCH_T0_NS just before it
// starts a measured process; the process reports its milestones relative to that moment.
#pragma once

namespace corvanta::bench {

// Milliseconds since CORVANTA_BENCH_T0_NS, or -1 when it is not set.
double milliseconds_since_exec();

// Writes "NAME-ms N" (N from milliseconds_since_exec) as one line to the standard error stream, the
// first time the name is reported. UI thread only.
void report_milestone(const char* name);

}  // namespace corvanta::bench
