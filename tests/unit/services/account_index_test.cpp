#include <gtest/gtest.h>

#include "credential_test_support.h"
#include "services/credentials/account_index.h"

namespace corvanta::services {
namespace {

using inproc::CredentialOperation;
using inproc::MemoryCredentialStore;
using namespace testing_support;

TEST(LoadAccountList, NoIndexIsAnEmptyList) {
  MemoryCredentialStore store;
  const auto loaded = load_account_list(store);
  ASSERT_TRUE(loaded.ok());
  EXPECT_TRUE(loaded.value().empty());
  EXPECT_EQ(writes(store), 0u);
}

TEST(LoadAccountList, GivesTheStoredListUnchanged) {
  MemoryCredentialStore store;
  plant_index(store, R"(["b","a","a"," C "])");
  const auto loaded = load_account_list(store);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value(), (AccountList{"b", "a", "a", " C "}));
}

TEST(LoadAccountList, OtherReadFailuresAndDamageAreErrors) {
  MemoryCredentialStore store;
  plant_index(store, R"(["a",])");
  EXPECT_EQ(load_account_list(store).error().message, "trailing comma at line 1 column 6");
  store.fail(CredentialOperation::read, 1312);
  EXPECT_EQ(load_account_list(store).error().message,
            "Couldn't access platform secure storage: Windows ERROR_NO_SUCH_LOGON_SESSION");
}

TEST(RememberAccount, FirstAccountCreatesTheIndex) {
  MemoryCredentialStore store;
  ASSERT_TRUE(remember_account(store, "  Alice@X ").ok());
  EXPECT_EQ(stored_index(store), R"(["alice@x"])");
}

TEST(RememberAccount, BlankOrListedEmailWritesNothing) {
  MemoryCredentialStore store;
  plant_index(store, R"(["b","a"])");
  ASSERT_TRUE(remember_account(store, " \u00a0 ").ok());
  ASSERT_TRUE(remember_account(store, "A").ok());
  EXPECT_EQ(writes(store), 0u);
  EXPECT_EQ(stored_index(store), R"(["b","a"])");
}

TEST(RememberAccount, NewEmailWritesTheListSortedWithoutRepeats) {
  MemoryCredentialStore store;
  plant_index(store, R"(["d","b","a","b","\u00e9","ab"])");
  ASSERT_TRUE(remember_account(store, "C").ok());
  EXPECT_EQ(stored_index(store), "[\"a\",\"ab\",\"b\",\"c\",\"d\",\"\u00e9\"]");
}

TEST(RememberAccount, FailedLoadWritesNothing) {
  MemoryCredentialStore store;
  plant_index(store, "{}");
  EXPECT_EQ(remember_account(store, "a").error().message,
            "invalid type: map, expected a sequence at line 1 column 0");
  EXPECT_EQ(writes(store), 0u);
}

TEST(RememberAccount, IndexBeyondThePasswordLimitIsNotWritten) {
  MemoryCredentialStore store;
  // 38 e-mails of 30 characters take 1255 characters of JSON; a 39th makes 1288, over 1280.
  AccountList accounts;
  for (int i = 10; i < 48; ++i) accounts.push_back(std::string(26, 'a') + "@" + std::to_string(i) + "x");
  plant_index(store, write_account_list(accounts));
  const auto before = stored_index(store);
  EXPECT_EQ(remember_account(store, std::string(27, 'z') + "@zz").error().message,
            "Attribute 'password' is longer than platform limit of 2560 chars");
  EXPECT_EQ(stored_index(store), before);
}

}  // namespace
}  // namespace corvanta::services
