// Run in a keyring of its own (with-private-keyring.sh): the test locks the login collection, as a
// screen lock does, and the stored record can then be neither read, replaced nor removed.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include "corvanta/linux/secret_service_credential_store.h"
#include "secret_store_test_records.h"

namespace corvanta::linux_platform {
namespace {

using namespace testing_records;

// Locking needs no prompt, unlike unlocking.
void lock_default_collection() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  ASSERT_NE(bus, nullptr) << error->message;
  GVariant* alias = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "ReadAlias",
      g_variant_new("(s)", "default"), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  ASSERT_NE(alias, nullptr) << error->message;
  const gchar* path = nullptr;
  g_variant_get(alias, "(&o)", &path);
  const gchar* paths[] = {path};
  GVariant* locked = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Lock",
      g_variant_new("(@ao)", g_variant_new_objv(paths, 1)), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  ASSERT_NE(locked, nullptr) << error->message;
  g_variant_unref(locked);
  g_variant_unref(alias);
  g_object_unref(bus);
}

TEST(SecretServiceLocked, StoredRecordIsOutOfReachWithNoAccess) {
  SecretServiceCredentialStore store(kSchemaName);
  const auto record = entry(u"locked@example.com", {0x61, 0});
  ASSERT_EQ(code_of(store.write(record, 0)), 0u);

  lock_default_collection();

  EXPECT_EQ(code_of(store.read(record.targetName, fw::kCredTypeGeneric, 0)), fw::win32_error::no_such_logon_session);
  EXPECT_EQ(code_of(store.write(record, 0)), fw::win32_error::no_such_logon_session);
  EXPECT_EQ(code_of(store.remove(record.targetName, fw::kCredTypeGeneric, 0)), fw::win32_error::no_such_logon_session);
}

}  // namespace
}  // namespace corvanta::linux_platform
