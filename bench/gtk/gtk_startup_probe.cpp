// The program as src/main.cpp builds it, on a platform that reports its start-up milestones
// (timed_platform.h), and observed for the moments its windows reach the screen (screen_milestones.h).
// Reports "main" on entry, "gtk-ready" once the platform is created and "services-ready" once the
// credential store and the notification platform are.
#include <iostream>

#include "bench_clock.h"
#include "corvanta/linux/freedesktop_toast_platform.h"
#include "corvanta/linux/gtk_platform.h"
#include "corvanta/linux/secret_service_credential_store.h"
#include "screen_milestones.h"
#include "shell/start.h"
#include "timed_platform.h"

int main() {
  corvanta::bench::report_milestone("main");
  auto platform = corvanta::linux_platform::GtkPlatform::create(CORVANTA_WEB_EXTENSION_FOLDER);
  if (!platform) {
    std::cerr << "cannot start: " << platform.error().message << std::endl;
    return corvanta::shell::kStartFailureExitCode;
  }
  corvanta::bench::report_milestone("gtk-ready");
  corvanta::bench::report_screen_milestones();
  corvanta::bench::TimedPlatform timed(*platform.value());
  corvanta::linux_platform::SecretServiceCredentialStore credentials("com.corvanta.desktop");
  corvanta::linux_platform::FreedesktopToastPlatform toasts;
  corvanta::bench::report_milestone("services-ready");
  corvanta::shell::main_entry(corvanta::shell::Platforms{timed, credentials, toasts});
}
