// The shell on the in-process platform (the UI thread is the test's) with platform services of a test's
// choosing, its main window showing the service's page.
#pragma once

#include <optional>
#include <string>

#include "corvanta/config/app_context.h"
#include "corvanta/config/build_settings.h"
#include "corvanta/inproc/inproc_platform.h"
#include "shell/main_window.h"
#include "shell/start.h"

namespace corvanta::linux_platform::testing_shell {

inline void start_shell(std::optional<fw::App>& app, inproc::InprocPlatform& platform,
                        fw::CredentialStore& credentials, fw::ToastPlatform& toasts) {
  app.emplace(shell::build_application(shell::Platforms{platform, credentials, toasts},
                                       [] { return config::build_app_context(); }));
  app->start(shell::handle_run_event);
  const std::string page = "https://" + std::string(config::build::kWebHost) + "/";
  platform.probe().page_load("main", fw::PageLoadKind::Started, page);
  platform.probe().page_load("main", fw::PageLoadKind::Finished, page);
  platform.probe().pump();
}

}  // namespace corvanta::linux_platform::testing_shell
