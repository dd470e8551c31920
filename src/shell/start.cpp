/*
 * Starts the application. It registers the plugins and the shell's hooks on a builder, then builds
 * the configuration context on a separate thread with its own stack size and waits for it. Then it
 * builds the application from the two and runs its event loop. The configuration thread hands its
 * result back through a ConfigurationJob on the waiting thread's stack, which stays valid because
 * that thread joins before it returns. Any start failure prints one line and ends the process with
 * kStartFailureExitCode.
 */
#include "shell/start.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>

#include "corvanta/framework/plugins.h"
#include "corvanta/page_api.h"
#include "shell/main_window.h"
#include "shell/page_load.h"
#include "shell/setup.h"

namespace corvanta::shell {
namespace {

constexpr std::string_view kWindowsMarker = "__TEMPLATE_windows__";

struct ConfigurationJob {
  const ContextFactory* factory;
  std::optional<config::AppContext> context;
};

void report_configuration_failure(const std::string& message) {
  std::cerr << "configuration thread: expected the built-in configuration to be valid, but building it failed: "
            << message << std::endl;
}

// The thread's entry is called from C: nothing may leave it as an exception.
void* build_configuration(void* argument) {
  auto* job = static_cast<ConfigurationJob*>(argument);
  try {
    auto built = (*job->factory)();
    if (!built) {
      report_configuration_failure(built.error().message);
      return nullptr;
    }
    job->context.emplace(std::move(built).value());
    // The job pointer itself is the success signal; nullptr tells the joining thread that the
    // build failed.
    return job;
  } catch (const std::exception& error) {
    report_configuration_failure(error.what());
  } catch (...) {
    report_configuration_failure("unknown exception");
  }
  return nullptr;
}

[[noreturn]] void fail_start(const std::string& report) {
  std::cerr << report << std::endl;
  // _Exit skips atexit handlers and static destructors; std::endl has already flushed the report.
  std::_Exit(kStartFailureExitCode);
}

}  // namespace

std::string notification_page_script(std::string_view script) {
  std::string edited(script);
  // The search resumes 4 characters past each hit, just beyond the inserted "true", so
  // "a__TEMPLATE_windows__b" becomes "atrueb".
  for (auto found = edited.find(kWindowsMarker); found != std::string::npos;
       found = edited.find(kWindowsMarker, found + 4)) {
    edited.replace(found, kWindowsMarker.size(), "true");
  }
  return edited;
}

config::AppContext build_context_on_configuration_thread(const ContextFactory& factory) {
  ConfigurationJob job{&factory, std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kConfigurationThreadStack);
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, build_configuration, &job);
  pthread_attr_destroy(&attributes);
  // pthread_create returns the error number instead of setting errno, hence strerror(created).
  if (created != 0) {
    fail_start(std::string("fatal error: unable to create thread with 8MiB stack: ") + std::strerror(created));
  }
  // The name is set after the thread starts, so the thread may already be running. "build-config"
  // fits within Linux's 15-character limit.
  pthread_setname_np(thread, "build-config");
  void* result = nullptr;
  pthread_join(thread, &result);
  if (!result || !job.context) fail_start("error: the generated configuration failed while it was being created");
  return std::move(*job.context);
}

fw::App build_application(const Platforms& platforms, const ContextFactory& factory) {
  fw::AppBuilder builder;
  builder.plugin(fw::make_notification_plugin(notification_page_script(fw::page_api::notification_plugin_script)));
  builder.plugin(fw::make_opener_plugin(true));
  auto credential_worker = std::make_shared<fw::SerialWorker>(
      [&platform = platforms.framework](std::function<void()> task) { platform.spawn(std::move(task)); });
  builder.invoke_handler(
      make_command_handler(PageServices{platforms.credentials, platforms.toasts, std::move(credential_worker)}));
  builder.setup(setup_app);
  builder.on_page_load(handle_page_load_once);
  builder.on_window_event(handle_window_event);

  // The context is built only after all registration; a failed build ends the process before the
  // builder is consumed.
  config::AppContext context = build_context_on_configuration_thread(factory);
  auto app = std::move(builder).build(std::move(context), platforms.framework);
  if (!app) fail_start("fatal error: running the application failed: " + app.error().message);
  return std::move(app).value();
}

int run(const Platforms& platforms, const ContextFactory& factory) {
  fw::App app = build_application(platforms, factory);
  return app.run(handle_run_event);
}

// The process exit status is whatever run returns when the event loop ends.
void main_entry(const Platforms& platforms) { std::exit(run(platforms, config::build_app_context)); }

}  // namespace corvanta::shell
