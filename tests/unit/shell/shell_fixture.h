// Runs the shell on the in-process platform, with in-memory credential and toast stores.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "corvanta/config/app_context.h"
#include "corvanta/config/build_settings.h"
#include "corvanta/inproc/memory_credential_store.h"
#include "corvanta/inproc/memory_toast_platform.h"
#include "corvanta/inproc/inproc_platform.h"
#include "shell/main_window.h"
#include "shell/shared_state.h"
#include "shell/start.h"

namespace corvanta::shell::testing {

class ShellFixture : public ::testing::Test {
 protected:
  inproc::InprocPlatform platform;
  inproc::Probe& probe = platform.probe();
  inproc::MemoryCredentialStore credentials;
  inproc::MemoryToastPlatform toasts;
  Platforms platforms{platform, credentials, toasts};
  std::optional<fw::App> app;

  // Builds the application and runs its start: windows, setup, Ready.
  void start() {
    app.emplace(build_application(platforms, [] { return config::build_app_context(); }));
    app->start(handle_run_event);
    probe.pump();
  }

  fw::AppHandle handle() { return app->handle(); }

  std::shared_ptr<inproc::WindowRecord> main() { return probe.window("main"); }
  std::shared_ptr<inproc::WindowRecord> splash() { return probe.window("splashscreen"); }

  std::optional<bool> flag() {
    auto state = handle().state<MainVisibilityState>();
    if (!state) return std::nullopt;
    return state->visible.load();
  }

  // The main window shows a page of the service's web origin.
  void load_main(const std::string& path = "/?platform=tauri-app") {
    const std::string url = "https://" + std::string(config::build::kWebHost) + path;
    probe.page_load("main", fw::PageLoadKind::Started, url);
    probe.page_load("main", fw::PageLoadKind::Finished, url);
    probe.pump();
  }

  // Waits while a worker runs for the call (the credential commands'), not for an answer that waits on
  // something else (a held toast).
  std::shared_ptr<inproc::PageAnswer> call(const std::string& command, nlohmann::json args) {
    auto answer = probe.call("main", command, std::move(args));
    EXPECT_TRUE(probe.pump_until([&] { return answer->answered || probe.running_tasks() == probe.sleeping_tasks(); }));
    probe.pump();  // an answer posted by a task that has just ended
    return answer;
  }

  // Lets the fallback task's ten seconds pass on the virtual clock and waits for it to finish.
  void run_fallback() {
    ASSERT_TRUE(probe.pump_until([&] { return probe.sleeping_tasks() == 1; }));
    probe.advance(std::chrono::seconds(10));
    ASSERT_TRUE(probe.pump_until([&] { return probe.all_tasks_done(); }));
    probe.pump();
  }

  void click(fw::MouseButton button, fw::ButtonState state) {
    probe.click_tray(button, state);
    probe.pump();
  }
  void left_click() {
    click(fw::MouseButton::Left, fw::ButtonState::Down);
    click(fw::MouseButton::Left, fw::ButtonState::Up);
  }
};

}  // namespace corvanta::shell::testing
