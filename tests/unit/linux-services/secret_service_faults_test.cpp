// The page's credential calls against a keyring that hangs, vanishes during an unlock, is replaced, or
// whose prompt is dismissed. The shell runs on the in-process platform (the UI thread is the test's)
// with the real Secret Service store, against tests/secret-service/fake_secret_service.py on a bus of
// the test's own. Run with G_DEBUG=fatal-criticals: a GLib critical (such as a NULL error handed to a
// GTask) ends the test.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>

#include "corvanta/inproc/memory_toast_platform.h"
#include "corvanta/linux/secret_service_credential_store.h"
#include "fake_secret_service.h"
#include "inproc_shell.h"

namespace corvanta::linux_platform {
namespace {

using testing_keyring::FakeSecretService;

const std::string kNoAccess =
    nlohmann::json("Couldn't access platform secure storage: Windows ERROR_NO_SUCH_LOGON_SESSION").dump();
const nlohmann::json kAda = {{"email", "ada@example.com"}, {"password", "pw"}};
const char* const kAdaStored = R"({"email":"ada@example.com","password":"pw"})";

class KeyringFaults : public ::testing::Test {
 protected:
  void start(std::chrono::milliseconds bound = SecretServiceCredentialStore::kDefaultBound) {
    store.emplace("com.corvanta.desktop", bound);
    testing_shell::start_shell(app, platform, *store, toasts);
  }

  std::shared_ptr<inproc::PageAnswer> call(const std::string& command, nlohmann::json args) {
    auto answer = probe.call("main", command, std::move(args));
    probe.pump();
    return answer;
  }

  // Polls, with room for a loaded machine; the answer is expected long before.
  bool answered(const std::shared_ptr<inproc::PageAnswer>& answer) {
    return probe.pump_until([&] { return answer->answered; }, std::chrono::seconds(60));
  }

  std::shared_ptr<inproc::PageAnswer> answered_call(const std::string& command, nlohmann::json args) {
    auto answer = call(command, std::move(args));
    EXPECT_TRUE(answered(answer)) << command;
    return answer;
  }

  inproc::InprocPlatform platform;
  inproc::Probe& probe = platform.probe();
  inproc::MemoryToastPlatform toasts;
  std::optional<SecretServiceCredentialStore> store;
  std::optional<fw::App> app;
};

TEST_F(KeyringFaults, WhileTheKeyringHangsThePageAndTheWindowsGoOnThenTheCallEndsWithNoAccess) {
  FakeSecretService keyring({"--hang", "SearchItems"});
  ASSERT_TRUE(keyring.ready());
  start(std::chrono::seconds(3));
  auto read = call("keychain_get_credential", {{"email", "ada@example.com"}});
  ASSERT_TRUE(keyring.wait_for("call SearchItems"));

  auto greeted = call("greet", {{"name", "Ada"}});
  EXPECT_EQ(greeted->json, "\"Hello, Ada! This greeting comes from the native side.\"");
  ASSERT_TRUE(probe.request_close("main"));
  probe.pump();
  EXPECT_FALSE(probe.window("main")->visible);
  probe.click_tray(fw::MouseButton::Left, fw::ButtonState::Down);
  probe.click_tray(fw::MouseButton::Left, fw::ButtonState::Up);
  probe.pump();
  EXPECT_TRUE(probe.window("main")->visible);
  EXPECT_FALSE(read->answered);

  ASSERT_TRUE(answered(read));
  EXPECT_FALSE(read->ok);
  EXPECT_EQ(read->json, kNoAccess);
  // The same daemon would only hang again: it is not asked twice.
  EXPECT_EQ(keyring.count("call SearchItems"), 1);
}

TEST_F(KeyringFaults, AKeyringThatVanishesDuringAnUnlockIsAnsweredAsNoAccessAndItsReplacementServesTheNextCall) {
  std::optional<FakeSecretService> vanishing(std::in_place, std::vector<std::string>{"--locked", "--prompt", "hang"});
  ASSERT_TRUE(vanishing->ready());
  start();
  auto read = call("keychain_get_credential", {{"email", "ada@example.com"}});
  ASSERT_TRUE(vanishing->wait_for("prompt"));
  probe.pump();
  EXPECT_FALSE(read->answered);

  const auto vanished_at = std::chrono::steady_clock::now();
  vanishing->vanish();
  ASSERT_TRUE(answered(read));
  std::cout << "answered "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - vanished_at)
                   .count()
            << " ms after the keyring vanished" << std::endl;
  EXPECT_FALSE(read->ok);
  EXPECT_EQ(read->json, kNoAccess);

  FakeSecretService replacement;
  ASSERT_TRUE(replacement.ready());
  EXPECT_EQ(answered_call("keychain_save_credential", kAda)->json, "null");
  EXPECT_EQ(answered_call("keychain_get_credential", {{"email", "ada@example.com"}})->json, kAdaStored);
}

TEST_F(KeyringFaults, ADismissedUnlockPromptIsOneRejectionAndNoSecondPrompt) {
  FakeSecretService keyring({"--locked", "--prompt", "dismiss"});
  ASSERT_TRUE(keyring.ready());
  start();
  auto read = answered_call("keychain_get_credential", {{"email", "ada@example.com"}});
  EXPECT_FALSE(read->ok);
  EXPECT_EQ(read->json, kNoAccess);
  EXPECT_EQ(keyring.count("prompt"), 1);
  EXPECT_EQ(keyring.count("completed dismissed"), 1);
}

// The bound is for a keyring that does not answer, not for a person answering its prompt: the call
// waits past the bound (some seconds of the person's, here), and ends only when its keyring leaves.
TEST_F(KeyringFaults, APromptIsNotCutShortByTheBound) {
  FakeSecretService keyring({"--prompt-for-create", "--prompt", "hang"});
  ASSERT_TRUE(keyring.ready());
  start(std::chrono::milliseconds(200));
  auto saved = call("keychain_save_credential", kAda);
  ASSERT_TRUE(keyring.wait_for("prompt"));
  EXPECT_FALSE(probe.pump_until([&] { return saved->answered; }, std::chrono::seconds(2)));

  keyring.vanish();
  ASSERT_TRUE(answered(saved));
  EXPECT_EQ(saved->json, kNoAccess);
}

// As `gnome-keyring-daemon --replace --unlock` while the old daemon's prompt is open: the old daemon
// stays on the bus, its prompt unanswered; the call goes on with the new one.
TEST_F(KeyringFaults, AKeyringReplacedDuringAnUnlockServesTheCallOnTheNewDaemon) {
  FakeSecretService replaced({"--locked", "--prompt", "hang"});
  ASSERT_TRUE(replaced.ready());
  start();
  auto saved = call("keychain_save_credential", kAda);
  ASSERT_TRUE(replaced.wait_for("prompt"));
  probe.pump();
  EXPECT_FALSE(saved->answered);

  FakeSecretService replacement({"--replace"});
  ASSERT_TRUE(replacement.ready());
  ASSERT_TRUE(answered(saved));
  EXPECT_EQ(saved->json, "null");
  EXPECT_EQ(answered_call("keychain_get_credential", {{"email", "ada@example.com"}})->json, kAdaStored);
  EXPECT_EQ(answered_call("keychain_list_accounts", nlohmann::json::object())->json, R"(["ada@example.com"])");
  EXPECT_EQ(replaced.count("lost"), 1);
  EXPECT_EQ(replaced.count("prompt"), 1);
  EXPECT_EQ(replacement.count("prompt"), 0);
}

}  // namespace
}  // namespace corvanta::linux_platform
