// Reports when the splash and the service page reach the screen, observed the same way in the program
// and in the bare baseline: from outside their code, through emission hooks on GTK and WebKit signals.
// The splash is the web view showing a local page (app:), the service page the one showing https.
// Each milestone is written once, as "NAME-ms N" on the standard error stream (see bench_clock.h):
//   splash-mapped    the splash window mapped (GTK's map)
//   splash-painted   the splash's web view drawn for the first time after its page was committed: the
//                    first frame the splash's web process drew for the page reached the window
//   splash-finished  the splash page finished loading
//   splash-gone      the splash window unmapped
//   main-mapped      the service page's window mapped on the display (its map-event; on X11 the
//                    server's MapNotify)
//   main-painted     the service page's window painted (its frame clock's after-paint) for the first
//                    time after it was mapped: its first frame went to the display server
//   main-finished    the service page finished loading
// Call once after GTK is initialised.
#pragma once

namespace corvanta::bench {

void report_screen_milestones();

}  // namespace corvanta::bench
