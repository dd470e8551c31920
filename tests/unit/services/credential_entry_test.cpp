/*
 * Tests of the credential entry layer. open_credential_entry checks name lengths without calling
 * the store, and the entry it returns maps set_password, get_password and delete_credential onto
 * write, read and remove calls for one target name. Passwords are stored as UTF-16LE blobs and are
 * limited in UTF-16 code units, while user names are limited in UTF-8 bytes. Platform error codes
 * become a CredentialErrorKind and a fixed text, and is_missing_entry_error classifies such texts.
 */
#include <gtest/gtest.h>

#include "credential_test_support.h"
#include "services/credentials/credential_entry.h"
#include "services/credentials/missing_entry_error.h"

namespace corvanta::services {
namespace {

using inproc::CredentialOperation;
using inproc::MemoryCredentialStore;
using namespace testing_support;

// Builds count copies of piece, so multi-byte pieces give exact byte lengths for the limit tables.
std::string repeat(std::string_view piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

struct UserLimitCase {
  std::string user;
  std::string error;  // empty: opens
};

class UserNameLimits : public testing::TestWithParam<UserLimitCase> {};

// The user limit (513 bytes) is tested before the comment limit, both fail with kind too_long, and
// the check never calls the store.
TEST_P(UserNameLimits, OpeningTestsUserThenComment) {
  MemoryCredentialStore store;
  const auto entry = open_credential_entry(store, GetParam().user);
  if (GetParam().error.empty()) {
    EXPECT_TRUE(entry.ok());
  } else {
    ASSERT_FALSE(entry.ok());
    EXPECT_EQ(entry.error().text, GetParam().error);
    EXPECT_EQ(entry.error().kind, CredentialErrorKind::too_long);
  }
  EXPECT_TRUE(store.calls().empty());
}

const std::string kCommentTooLong = "Attribute 'comment' is longer than platform limit of 256 chars";
const std::string kUserTooLong = "Attribute 'user' is longer than platform limit of 513 chars";

// With ASCII, 195 bytes opens. 196 to 513 bytes fail on the comment, and 514 fails on the user.
INSTANTIATE_TEST_SUITE_P(Table, UserNameLimits,
                         testing::Values(UserLimitCase{repeat("a", 195), ""},
                                         UserLimitCase{repeat("a", 196), kCommentTooLong},
                                         UserLimitCase{repeat("a", 513), kCommentTooLong},
                                         UserLimitCase{repeat("a", 514), kUserTooLong},
                                         // Limits count UTF-8 bytes: two bytes per e-acute.
                                         UserLimitCase{repeat("\u00e9", 97) + "a", ""},
                                         UserLimitCase{repeat("\u00e9", 98), kCommentTooLong},
                                         UserLimitCase{repeat("\u00e9", 257), kUserTooLong}));

struct PasswordLimitCase {
  std::string password;
  bool fits;
};

class PasswordLimit : public testing::TestWithParam<PasswordLimitCase> {};

// The limit is 1280 UTF-16 code units. 640 astral characters give exactly 1280, while adding one
// 'a', or 1279 'a' plus one astral character, gives 1281.
TEST_P(PasswordLimit, CountsUtf16CodeUnits) {
  MemoryCredentialStore store;
  const auto entry = open_credential_entry(store, "a@x");
  ASSERT_TRUE(entry.ok());
  const auto stored = entry.value().set_password(GetParam().password);
  if (GetParam().fits) {
    EXPECT_TRUE(stored.ok());
    EXPECT_EQ(stored_password(store, "a@x"), GetParam().password);
  } else {
    ASSERT_FALSE(stored.ok());
    EXPECT_EQ(stored.error().text, "Attribute 'password' is longer than platform limit of 2560 chars");
    // An over-limit password is refused before any write reaches the store.
    EXPECT_EQ(writes(store), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PasswordLimit,
                         testing::Values(PasswordLimitCase{repeat("a", 1280), true},
                                         PasswordLimitCase{repeat("a", 1281), false},
                                         // 2560 UTF-8 bytes, but 1280 code units.
                                         PasswordLimitCase{repeat("\u00e9", 1280), true},
                                         // An astral character is two code units.
                                         PasswordLimitCase{repeat("\U0001F600", 640), true},
                                         PasswordLimitCase{repeat("\U0001F600", 640) + "a", false},
                                         PasswordLimitCase{repeat("a", 1279) + "\U0001F600", false}));

TEST(CredentialEntry, WritesTheStoredForm) {
  MemoryCredentialStore store;
  const std::string user = "alice@example.com";
  const auto entry = open_credential_entry(store, user);
  ASSERT_TRUE(entry.ok());
  ASSERT_TRUE(entry.value().set_password("p\u00e4ss\U0001F600").ok());

  // The target name is the user, a dot, and the service name.
  const auto record = store.record(u"alice@example.com.com.corvanta.desktop");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->flags, 0u);
  EXPECT_EQ(record->type, 1u);
  const std::u16string comment = record->comment;
  // The comment is 61 code units longer than the user. For an ASCII user of 195 characters that is
  // exactly the 256 limit.
  EXPECT_EQ(comment.size(), 61 + user.size());
  // Only the text after the first 17 code units is checked.
  EXPECT_EQ(comment.substr(17), u" for service 'com.corvanta.desktop', user 'alice@example.com'");
  // UTF-16LE: 'ä' (U+00E4) becomes E4 00, and the emoji becomes the surrogate pair D83D DE00,
  // stored as 3D D8 00 DE.
  EXPECT_EQ(record->credentialBlob,
            (std::vector<std::uint8_t>{'p', 0, 0xE4, 0, 's', 0, 's', 0, 0x3D, 0xD8, 0x00, 0xDE}));
  EXPECT_EQ(record->persist, 3u);
  EXPECT_TRUE(record->targetAlias.empty());
  EXPECT_EQ(record->userName, u"alice@example.com");

  const auto calls = store.calls();
  // Setting a password is a single write, with no read beforehand.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].operation, CredentialOperation::write);
  EXPECT_EQ(calls[0].flags, 0u);
}

TEST(CredentialEntry, ReadsAndDeletesByTargetNameAndGenericType) {
  MemoryCredentialStore store;
  const auto entry = open_credential_entry(store, "b@x");
  ASSERT_TRUE(entry.ok());
  ASSERT_TRUE(entry.value().set_password("secret").ok());
  const auto read = entry.value().get_password();
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), "secret");
  ASSERT_TRUE(entry.value().delete_credential().ok());
  EXPECT_FALSE(store.record(target_of("b@x")).has_value());
  // Write, read and remove all address the same target name and type.
  for (const auto& call : store.calls()) {
    EXPECT_EQ(call.targetName, u"b@x.com.corvanta.desktop");
    EXPECT_EQ(call.type, 1u);
    EXPECT_EQ(call.flags, 0u);
  }
}

TEST(CredentialEntry, EmptyPasswordIsAnEmptyBlobAndReadsBackEmpty) {
  MemoryCredentialStore store;
  const auto entry = open_credential_entry(store, "c@x");
  ASSERT_TRUE(entry.ok());
  ASSERT_TRUE(entry.value().set_password("").ok());
  // An empty password is an empty blob, not a missing record, and reads back as "".
  EXPECT_TRUE(store.record(target_of("c@x"))->credentialBlob.empty());
  const auto read = entry.value().get_password();
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), "");
}

struct CodeCase {
  std::uint32_t code;
  CredentialErrorKind kind;
  const char* text;
};

class FailureCodes : public testing::TestWithParam<CodeCase> {};

TEST_P(FailureCodes, MapToKindAndTextOnEveryOperation) {
  MemoryCredentialStore store;
  // Every operation is made to fail with the same code, so all three results below are errors.
  for (const auto operation : {CredentialOperation::write, CredentialOperation::read, CredentialOperation::remove}) {
    store.fail(operation, GetParam().code);
  }
  const auto entry = open_credential_entry(store, "d@x");
  ASSERT_TRUE(entry.ok());
  const auto set = entry.value().set_password("p");
  const auto read = entry.value().get_password();
  const auto removed = entry.value().delete_credential();
  // Each operation maps a code to the same kind and text.
  for (const CredentialError* error : {&set.error(), &read.error(), &removed.error()}) {
    EXPECT_EQ(error->kind, GetParam().kind);
    EXPECT_EQ(error->text, GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureCodes,
    testing::Values(
        CodeCase{1168, CredentialErrorKind::missing_entry, "No matching entry found in secure storage"},
        CodeCase{1312, CredentialErrorKind::no_access,
                 "Couldn't access platform secure storage: Windows ERROR_NO_SUCH_LOGON_SESSION"},
        CodeCase{87, CredentialErrorKind::platform_failure,
                 "Platform secure storage failure: Windows ERROR_INVALID_PARAMETER"},
        CodeCase{1004, CredentialErrorKind::platform_failure,
                 "Platform secure storage failure: Windows ERROR_INVALID_FLAGS"},
        CodeCase{2202, CredentialErrorKind::platform_failure,
                 "Platform secure storage failure: Windows ERROR_BAD_USERNAME"},
        CodeCase{5, CredentialErrorKind::platform_failure, "Platform secure storage failure: Windows error code 5"},
        CodeCase{4294967295u, CredentialErrorKind::platform_failure,
                 "Platform secure storage failure: Windows error code 4294967295"}));

TEST(CredentialEntry, ReadingAMissingRecordIsAMissingEntry) {
  MemoryCredentialStore store;
  const auto entry = open_credential_entry(store, "nobody@x");
  ASSERT_TRUE(entry.ok());
  // With no record, the read fails with missing_entry, which the commands turn into a null answer.
  const auto read = entry.value().get_password();
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().kind, CredentialErrorKind::missing_entry);
}

// Blobs with an odd byte count or an unpaired surrogate.
class BadBlob : public testing::TestWithParam<std::vector<std::uint8_t>> {};

TEST_P(BadBlob, FailsWithBadEncoding) {
  MemoryCredentialStore store;
  fw::GenericCredential record;
  record.targetName = target_of("e@x");
  record.credentialBlob = GetParam();
  store.put_raw(record);
  const auto entry = open_credential_entry(store, "e@x");
  ASSERT_TRUE(entry.ok());
  const auto read = entry.value().get_password();
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().kind, CredentialErrorKind::bad_encoding);
  EXPECT_EQ(read.error().text, "Password cannot be UTF-8 encoded");
}

// {'a'} and {'a', 0, 'b'} have odd lengths, so they cannot be whole UTF-16 code units.
INSTANTIATE_TEST_SUITE_P(Table, BadBlob,
                         testing::Values(std::vector<std::uint8_t>{'a'},
                                         std::vector<std::uint8_t>{'a', 0, 'b'},
                                         std::vector<std::uint8_t>{0x00, 0xD8},                // lone leading
                                         std::vector<std::uint8_t>{'a', 0, 0x00, 0xDC},        // lone trailing
                                         std::vector<std::uint8_t>{0x00, 0xD8, 'a', 0}));      // leading, no pair

struct MissingCase {
  const char* text;
  bool missing;
};

class MissingEntryError : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingEntryError, RecognisesTheTexts) {
  EXPECT_EQ(is_missing_entry_error(GetParam().text), GetParam().missing);
}

// The table expects the no-access and platform-failure texts to count as missing too, matching in
// any letter case. "notfound" without a space, the empty text, encoding errors and length errors
// do not count.
INSTANTIATE_TEST_SUITE_P(
    Table, MissingEntryError,
    testing::Values(MissingCase{"No matching entry found in secure storage", true},
                    MissingCase{"Couldn't access platform secure storage: Windows ERROR_NO_SUCH_LOGON_SESSION", true},
                    MissingCase{"Platform secure storage failure: Windows error code 5", true},
                    MissingCase{"Item Not Found", true}, MissingCase{"NO SUCH thing", true},
                    MissingCase{"no entry", true}, MissingCase{"SECURE STORAGE", true},
                    MissingCase{"Password cannot be UTF-8 encoded", false},
                    MissingCase{"Attribute 'user' is longer than platform limit of 513 chars", false},
                    MissingCase{"", false}, MissingCase{"notfound", false}));

}  // namespace
}  // namespace corvanta::services
