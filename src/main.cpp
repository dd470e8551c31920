// The process entry on Linux: the GTK/WebKitGTK platform, the Secret Service store and freedesktop
// notifications, handed to the shell.
#include <iostream>

#include "corvanta/linux/freedesktop_toast_platform.h"
#include "corvanta/linux/gtk_platform.h"
#include "corvanta/linux/secret_service_credential_store.h"
#include "shell/start.h"

int main() {
  auto platform = corvanta::linux_platform::GtkPlatform::create();
  if (!platform) {
    std::cerr << "fatal error: running the application failed: " << platform.error().message << std::endl;
    return corvanta::shell::kStartFailureExitCode;
  }
  corvanta::linux_platform::SecretServiceCredentialStore credentials("com.corvanta.desktop");
  corvanta::linux_platform::FreedesktopToastPlatform toasts;
  corvanta::shell::main_entry(corvanta::shell::Platforms{*platform.value(), credentials, toasts});
}
