// Run with no session bus, or with a bus on which nothing provides the Secret Service: every call of the
// store is refused with the no-access code, and none waits for a service that will not come.
#include <gtest/gtest.h>

#include "corvanta/linux/secret_service_credential_store.h"
#include "secret_store_test_records.h"

namespace corvanta::linux_platform {
namespace {

using namespace testing_records;

TEST(SecretServiceUnreachable, EveryCallIsRefusedWithNoAccess) {
  SecretServiceCredentialStore store(kSchemaName);
  const auto record = entry(u"a@example.com", {0x61, 0});
  EXPECT_EQ(code_of(store.write(record, 0)), fw::win32_error::no_such_logon_session);
  EXPECT_EQ(code_of(store.read(record.targetName, fw::kCredTypeGeneric, 0)), fw::win32_error::no_such_logon_session);
  EXPECT_EQ(code_of(store.remove(record.targetName, fw::kCredTypeGeneric, 0)), fw::win32_error::no_such_logon_session);
}

}  // namespace
}  // namespace corvanta::linux_platform
