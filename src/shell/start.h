// Start-up: registration of the shell's hooks, the configuration built on a thread of its own, the
// application built and run. Every failure ends the process with exit code 101.
#pragma once

#include <functional>
#include <string>

#include "corvanta/config/app_context.h"
#include "corvanta/framework/app.h"
#include "corvanta/framework/platform.h"
#include "shell/dispatch.h"

namespace corvanta::shell {

inline constexpr int kStartFailureExitCode = 101;
inline constexpr std::size_t kConfigurationThreadStack = 8 * 1024 * 1024;

struct Platforms {
  fw::Platform& framework;
  fw::CredentialStore& credentials;
  fw::ToastPlatform& toasts;
};

using ContextFactory = std::function<fw::Result<config::AppContext>()>;

// The notification plugin's page script with its Windows behaviour selected.
std::string notification_page_script(std::string_view script);

// Builds the context on the configuration thread (8 MiB stack) and waits for it. A failed build writes
// its report from that thread; then one line follows and the process ends with 101.
config::AppContext build_context_on_configuration_thread(const ContextFactory& factory);

// Registration, configuration and build: the application ready to run.
fw::App build_application(const Platforms& platforms, const ContextFactory& factory);

// Builds and runs the application; returns only with the exit code when the event loop ends.
int run(const Platforms& platforms, const ContextFactory& factory);

// The process entry's body.
[[noreturn]] void main_entry(const Platforms& platforms);

}  // namespace corvanta::shell
