// The page's toast command against a notification server that hangs: the shell runs on the in-process
// platform with the real freedesktop toasts, so the UI thread is the test's.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "corvanta/inproc/memory_credential_store.h"
#include "corvanta/linux/freedesktop_toast_platform.h"
#include "fake_notification_server.h"
#include "inproc_shell.h"

namespace corvanta::linux_platform {
namespace {

TEST(PushNotificationOnHungServer, ThePageIsServedMeanwhileAndTheCallAnswersNullAfterTheTimeout) {
  testing_server::FakeNotificationServer server;
  ASSERT_TRUE(server.owns_name());
  server.stall();
  inproc::InprocPlatform platform;
  inproc::Probe& probe = platform.probe();
  inproc::MemoryCredentialStore credentials;
  FreedesktopToastPlatform toasts{std::chrono::seconds(2)};
  std::optional<fw::App> app;
  testing_shell::start_shell(app, platform, credentials, toasts);

  const nlohmann::json payload = {{"title", "T"}, {"message", "M"}, {"data", {{"action", "OPEN_CHAT"}}}};
  auto answer = probe.call("main", "tauri_push_notification", nlohmann::json{{"payload", payload}});
  probe.pump();
  EXPECT_FALSE(answer->answered);
  auto other = probe.call("main", "keychain_list_accounts", nlohmann::json::object());
  ASSERT_TRUE(probe.pump_until([&] { return other->answered; }));
  EXPECT_EQ(other->json, "[]");
  EXPECT_FALSE(answer->answered);

  ASSERT_TRUE(probe.pump_until([&] { return answer->answered; }, std::chrono::seconds(30)));
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(answer->json, "null");
  EXPECT_EQ(server.unanswered_calls(), 1u);
}

}  // namespace
}  // namespace corvanta::linux_platform
