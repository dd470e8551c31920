// Run in a keyring of its own (with-private-keyring.sh): the test stops the keyring daemon under a store
// that stays open, and starts it again, as a desktop session does when gnome-keyring is restarted.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "corvanta/linux/secret_service_credential_store.h"
#include "secret_store_test_records.h"
#include "services/credentials/credential_commands.h"

namespace corvanta::linux_platform {
namespace {

using fw::GenericCredential;
using namespace testing_records;

constexpr char kSecretsName[] = "org.freedesktop.secrets";

GVariant* call_bus(const char* method, GVariant* arguments) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  EXPECT_NE(bus, nullptr);
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", method, arguments, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  g_clear_error(&error);
  g_object_unref(bus);
  return reply;
}

bool keyring_running() {
  GVariant* reply = call_bus("NameHasOwner", g_variant_new("(s)", kSecretsName));
  gboolean owned = FALSE;
  if (reply != nullptr) g_variant_get(reply, "(b)", &owned);
  if (reply != nullptr) g_variant_unref(reply);
  return owned;
}

// Waits (bounded) until the keyring daemon has come or gone.
bool keyring_becomes(bool running) {
  for (int i = 0; i < 500; ++i) {
    if (keyring_running() == running) return true;
    g_usleep(20'000);
  }
  return false;
}

void stop_keyring() {
  GVariant* reply = call_bus("GetConnectionUnixProcessID", g_variant_new("(s)", kSecretsName));
  ASSERT_NE(reply, nullptr);
  guint32 pid = 0;
  g_variant_get(reply, "(u)", &pid);
  g_variant_unref(reply);
  ASSERT_GT(pid, 1u);
  ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
  ASSERT_TRUE(keyring_becomes(false));
}

// Unlocked with the session's keyring password, as the session's login does.
void start_keyring() {
  const char* password = std::getenv("CORVANTA_HEADLESS_KEYRING_PASSWORD");
  ASSERT_NE(password, nullptr) << "run with-private-keyring.sh";
  const std::string command = "printf %s \"$CORVANTA_HEADLESS_KEYRING_PASSWORD\" | "
                              "gnome-keyring-daemon --unlock --components=secrets >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_TRUE(keyring_becomes(true));
}

void restart_keyring() {
  stop_keyring();
  start_keyring();
}

TEST(SecretServiceRestart, EveryCallWorksAgainAfterTheKeyringRestarts) {
  SecretServiceCredentialStore store(kSchemaName);
  auto record = entry(u"restart@example.com", {0x61, 0});
  ASSERT_EQ(code_of(store.write(record, 0)), 0u);

  restart_keyring();
  auto read = store.read(record.targetName, fw::kCredTypeGeneric, 0);
  ASSERT_EQ(code_of(read), 0u);
  EXPECT_EQ(std::get<GenericCredential>(read).credentialBlob, record.credentialBlob);

  restart_keyring();
  record.credentialBlob = {0x62, 0};
  ASSERT_EQ(code_of(store.write(record, 0)), 0u);
  read = store.read(record.targetName, fw::kCredTypeGeneric, 0);
  ASSERT_EQ(code_of(read), 0u);
  EXPECT_EQ(std::get<GenericCredential>(read).credentialBlob, record.credentialBlob);

  restart_keyring();
  EXPECT_EQ(code_of(store.remove(record.targetName, fw::kCredTypeGeneric, 0)), 0u);
  EXPECT_EQ(code_of(store.read(record.targetName, fw::kCredTypeGeneric, 0)), fw::win32_error::not_found);
}

// With the daemon stopped, the bus starts one on demand whose collection stays locked (no password, no
// display for a prompt): what is stored cannot be seen, which is no access, not a missing record.
TEST(SecretServiceRestart, ReadWhoseKeyringWentAwayIsRejectedNotMissing) {
  SecretServiceCredentialStore store(kSchemaName);
  const auto record = entry(u"gone@example.com", {0x61, 0});
  ASSERT_EQ(code_of(store.write(record, 0)), 0u);

  stop_keyring();
  EXPECT_EQ(code_of(store.read(record.targetName, fw::kCredTypeGeneric, 0)), fw::win32_error::no_such_logon_session);
  const auto got = services::keychain_get_credential(store, "gone@example.com");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().message, "Couldn't access platform secure storage: Windows ERROR_NO_SUCH_LOGON_SESSION");
  EXPECT_EQ(code_of(store.remove(record.targetName, fw::kCredTypeGeneric, 0)), fw::win32_error::no_such_logon_session);

  // The record is still there once the keyring is unlocked again.
  restart_keyring();
  EXPECT_EQ(code_of(store.read(record.targetName, fw::kCredTypeGeneric, 0)), 0u);
}

}  // namespace
}  // namespace corvanta::linux_platform
