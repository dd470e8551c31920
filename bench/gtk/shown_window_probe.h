// Reports, on the standard error stream as "main-shown-ms N" (see bench_clock.h), the first moment at
// which a web view has finished loading a remote (https) page in a window mapped on the X server
// (whichever of the two came last): when a user sees the service. The program and the bare baseline are
// observed the same way, from outside their code, through emission hooks on map-event and load-changed.
// Call once after GTK is initialised.
#pragma once

namespace corvanta::bench {

void report_when_service_window_shown();

}  // namespace corvanta::bench
