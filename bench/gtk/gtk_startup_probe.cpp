// The program as src/main.cpp builds it, on a platform that reports when the splash page has loaded,
// and observed for the moment its main window is shown with the service page loaded.
#include <iostream>

#include "corvanta/linux/freedesktop_toast_platform.h"
#include "corvanta/linux/gtk_platform.h"
#include "corvanta/linux/secret_service_credential_store.h"
#include "shell/start.h"
#include "shown_window_probe.h"
#include "timed_platform.h"

int main() {
  auto platform = corvanta::linux_platform::GtkPlatform::create();
  if (!platform) {
    std::cerr << "cannot start: " << platform.error().message << std::endl;
    return corvanta::shell::kStartFailureExitCode;
  }
  corvanta::bench::report_when_service_window_shown();
  corvanta::bench::TimedPlatform timed(*platform.value());
  corvanta::linux_platform::SecretServiceCredentialStore credentials("com.corvanta.desktop");
  corvanta::linux_platform::FreedesktopToastPlatform toasts;
  corvanta::shell::main_entry(corvanta::shell::Platforms{timed, credentials, toasts});
}
