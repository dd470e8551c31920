/*
 * Tests of the four keychain commands (list, get, save, delete) running over an in-memory
 * credential store. Each command trims and lower-cases the email, refuses the reserved index name,
 * and keeps the account index in step. The index is a JSON list held as the password of its own
 * record. Tests plant records through the support helpers, inject failures by operation and
 * optional target, then check both the returned result and the store's records, call log and write
 * count.
 */
#include <gtest/gtest.h>

#include <utility>

#include "credential_test_support.h"
#include "services/credentials/account_list_text.h"
#include "services/credentials/credential_commands.h"
#include "services/json/json_string_literal.h"

namespace corvanta::services {
namespace {

using inproc::CredentialOperation;
using inproc::MemoryCredentialStore;
using namespace testing_support;

// The text for platform code 1312. kPasswordTooLong is also the text produced when the index
// record would grow past its limit.
const std::string kNoAccess = "Couldn't access platform secure storage: Windows ERROR_NO_SUCH_LOGON_SESSION";
const std::string kPasswordTooLong = "Attribute 'password' is longer than platform limit of 2560 chars";

// --- keychain_list_accounts

TEST(KeychainListAccounts, NoEmailAndNoIndexAnswersEmptyAndCreatesNothing) {
  MemoryCredentialStore store;
  // With no email there is nothing to back-fill, and a missing index reads as empty without
  // creating a record.
  const auto listed = keychain_list_accounts(store, std::nullopt);
  ASSERT_TRUE(listed.ok());
  EXPECT_TRUE(listed.value().empty());
  EXPECT_TRUE(store.records().empty());
}

TEST(KeychainListAccounts, BackFillsAStoredCredentialMissingFromTheIndex) {
  MemoryCredentialStore store;
  plant(store, "bob@x.org", "");
  plant_index(store, R"(["zed@x"])");
  const auto listed = keychain_list_accounts(store, std::string("  BOB@x.org "));
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed.value(), (std::vector<std::string>{"bob@x.org", "zed@x"}));
  EXPECT_EQ(stored_index(store), R"(["bob@x.org","zed@x"])");
}

TEST(KeychainListAccounts, EmailWithoutEntryOrBlankChangesNothing) {
  MemoryCredentialStore store;
  plant_index(store, R"(["a@x"])");
  // An unknown email, or one that is blank after trimming, still answers the index and causes no
  // write.
  for (const char* email : {"nobody@x", "  ", ""}) {
    const auto listed = keychain_list_accounts(store, std::string(email));
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed.value(), (std::vector<std::string>{"a@x"}));
  }
  EXPECT_EQ(writes(store), 0u);
}

// The answer is sorted and deduplicated (["b","a","a"] gives ["a","b"]), but the stored text is
// not rewritten.
TEST(KeychainListAccounts, AnswersSortedWithoutRepeatsAndLeavesTheIndexAlone) {
  MemoryCredentialStore store;
  plant_index(store, R"(["b","a","a"])");
  const auto listed = keychain_list_accounts(store, std::nullopt);
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed.value(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(stored_index(store), R"(["b","a","a"])");
}

TEST(KeychainListAccounts, FailedBackFillIsIgnoredButAFailedLoadRejects) {
  MemoryCredentialStore store;
  plant(store, "a@x", "pw");
  // A read failure on the credential itself only makes the back-fill lookup fail, and the listing
  // still succeeds.
  store.fail(CredentialOperation::read, 1312, target_of("a@x"));
  EXPECT_TRUE(keychain_list_accounts(store, std::string("a@x")).ok());
  // A failure reading the index record rejects with the store's text.
  store.fail(CredentialOperation::read, 1312, index_target());
  EXPECT_EQ(keychain_list_accounts(store, std::nullopt).error().message, kNoAccess);
  plant_index(store, "[1]");
  // The failures are cleared so that this call reaches the parser and reports its message for the
  // malformed index.
  store.clear_failures();
  EXPECT_EQ(keychain_list_accounts(store, std::nullopt).error().message,
            "invalid type: integer `1`, expected a string at line 1 column 2");
}

TEST(KeychainListAccounts, ReservedEmailDoesNotBackFillTheIndexIntoItself) {
  MemoryCredentialStore store;
  plant_index(store, R"(["a@x"])");
  // " ACCOUNTS " normalises to the reserved name, so it is neither looked up nor added, and
  // nothing is written.
  const auto listed = keychain_list_accounts(store, std::string(" ACCOUNTS "));
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed.value(), (std::vector<std::string>{"a@x"}));
  EXPECT_EQ(writes(store), 0u);
}

// --- keychain_get_credential

TEST(KeychainGetCredential, AnswersTheNormalisedEmailAndIndexesIt) {
  MemoryCredentialStore store;
  plant(store, "alice@example.com", "s3cret \u00e9");
  // Tab and trailing no-break space are trimmed and the email is lower-cased, but the password
  // comes back byte for byte. A successful get also indexes the email.
  const auto got = keychain_get_credential(store, " \tAlice@Example.COM\u00a0");
  ASSERT_TRUE(got.ok());
  ASSERT_TRUE(got.value().has_value());
  EXPECT_EQ(got.value()->email, "alice@example.com");
  EXPECT_EQ(got.value()->password, "s3cret \u00e9");
  EXPECT_EQ(stored_index(store), R"(["alice@example.com"])");
  // StoredCredential serialises with "email" before "password".
  EXPECT_EQ(nlohmann::json(*got.value()).dump(), R"({"email":"alice@example.com","password":"s3cret )"
                                                  "\u00e9\"}");
}

TEST(StoredCredential, IsSentWithTheIndexEscapes) {
  const StoredCredential credential{"a@x", "q\"b\\s/\x7f\x01\n\u00e9"};
  EXPECT_EQ(nlohmann::json(credential).dump(), "{\"email\":\"a@x\",\"password\":\"q\\\"b\\\\s/\x7f\\u0001\\n\u00e9\"}");
  EXPECT_EQ(nlohmann::json(credential).dump(),
            R"({"email":"a@x","password":)" + json_string_literal(credential.password) + "}");
}

TEST(KeychainGetCredential, NoEntryAnswersNullAndLeavesTheIndex) {
  MemoryCredentialStore store;
  const auto got = keychain_get_credential(store, "nobody@x");
  ASSERT_TRUE(got.ok());
  // A missing entry is a success holding an empty optional, not an error, and no index is created.
  EXPECT_FALSE(got.value().has_value());
  EXPECT_TRUE(store.records().empty());
}

TEST(KeychainGetCredential, BlankEmailAnswersNullWithoutTouchingTheStore) {
  MemoryCredentialStore store;
  // Ideographic space counts as blank, so the store is never called.
  const auto got = keychain_get_credential(store, " \u3000 ");
  ASSERT_TRUE(got.ok());
  EXPECT_FALSE(got.value().has_value());
  EXPECT_TRUE(store.calls().empty());
}

// Only a missing entry turns into a null answer. Every other platform failure rejects, and none
// leads to a write.
TEST(KeychainGetCredential, EveryStoreFailureOfTheReadRejectsInsteadOfAnsweringNull) {
  const std::pair<std::uint32_t, std::string> cases[] = {
      {1312u, kNoAccess},
      {87u, "Platform secure storage failure: Windows ERROR_INVALID_PARAMETER"},
      {5u, "Platform secure storage failure: Windows error code 5"},
  };
  for (const auto& [code, text] : cases) {
    MemoryCredentialStore store;
    plant(store, "a@x", "pw");
    store.fail(CredentialOperation::read, code);
    const auto got = keychain_get_credential(store, "a@x");
    ASSERT_FALSE(got.ok()) << code;
    EXPECT_EQ(got.error().message, text);
    EXPECT_EQ(writes(store), 0u);
  }
}

TEST(KeychainGetCredential, UndecodableBlobAndLongNamesReject) {
  MemoryCredentialStore store;
  fw::GenericCredential record;
  record.targetName = target_of("a@x");
  // These bytes are a lone leading surrogate in UTF-16LE, so the blob cannot become UTF-8.
  record.credentialBlob = {0x00, 0xD8};
  store.put_raw(record);
  EXPECT_EQ(keychain_get_credential(store, "a@x").error().message, "Password cannot be UTF-8 encoded");
  // 196 bytes passes the 513-byte user limit but overflows the comment limit; the length check
  // happens on opening.
  EXPECT_EQ(keychain_get_credential(store, std::string(196, 'a')).error().message,
            "Attribute 'comment' is longer than platform limit of 256 chars");
}

TEST(KeychainGetCredential, IndexEntryIsNotReadAsACredential) {
  MemoryCredentialStore store;
  plant_index(store, R"(["a@x"])");
  // "Accounts " is reserved after normalisation and is refused before any store call.
  EXPECT_EQ(keychain_get_credential(store, "Accounts ").error().message, "email is reserved");
  EXPECT_TRUE(store.calls().empty());
}

// --- keychain_save_credential

TEST(KeychainSaveCredential, StoresThePasswordAsReceivedAndIndexesTheEmail) {
  MemoryCredentialStore store;
  // The email is normalised to "carol@x", but the password keeps its surrounding blanks.
  ASSERT_TRUE(keychain_save_credential(store, " Carol@X ", "  pw with blanks ").ok());
  EXPECT_EQ(stored_password(store, "carol@x"), "  pw with blanks ");
  EXPECT_EQ(stored_index(store), R"(["carol@x"])");
}

TEST(KeychainSaveCredential, EmptyPasswordIsStoredAndReadBack) {
  MemoryCredentialStore store;
  // An empty password is stored and reads back as an empty string, not as a missing entry.
  ASSERT_TRUE(keychain_save_credential(store, "d@x", "").ok());
  const auto got = keychain_get_credential(store, "d@x");
  ASSERT_TRUE(got.ok() && got.value().has_value());
  EXPECT_EQ(got.value()->password, "");
}

TEST(KeychainSaveCredential, BlankOrReservedEmailIsRefusedBeforeAnyStoreCall) {
  MemoryCredentialStore store;
  // Blank emails get "email is required" and reserved ones "email is reserved", both checked
  // before any store call.
  EXPECT_EQ(keychain_save_credential(store, " \t ", "pw").error().message, "email is required");
  EXPECT_EQ(keychain_save_credential(store, " ACCOUNTS", "[]").error().message, "email is reserved");
  EXPECT_TRUE(store.calls().empty());
}

TEST(KeychainSaveCredential, OverlongPasswordChangesNothing) {
  MemoryCredentialStore store;
  // 1281 ASCII characters exceed the 1280-code-unit password limit, so nothing is stored.
  EXPECT_EQ(keychain_save_credential(store, "e@x", std::string(1281, 'p')).error().message, kPasswordTooLong);
  EXPECT_TRUE(store.records().empty());
}

TEST(KeychainSaveCredential, IndexThatCannotHoldTheEmailRejectsBeforeAnythingIsWritten) {
  // Non-ASCII e-mails, so that the index is measured in UTF-16 code units (1280), not in UTF-8 bytes.
  AccountList accounts;
  // 46 addresses, numbered 10 to 55.
  for (int i = 10; i < 56; ++i) accounts.push_back("\u00e9l\u00e8ve" + std::to_string(i) + "@\u00e9cole.example");
  const std::string index = write_account_list(accounts);
  // A new element adds its characters, two quotation marks and a comma.
  const std::size_t room = 1280 - to_utf16(index).size() - 3;
  // Keeping room under 190 keeps the email inside the 195-byte name limit, so the only failure
  // left is the index size.
  ASSERT_LT(room, 190u);

  const struct {
    std::size_t length;
    bool fits;
  } cases[] = {{room, true}, {room + 1, false}};
  for (const auto& c : cases) {
    MemoryCredentialStore store;
    plant_index(store, index);
    // Two 'z' fewer than the length, plus "@x", gives exactly c.length characters.
    const std::string email = std::string(c.length - 2, 'z') + "@x";
    const auto saved = keychain_save_credential(store, email, "pw");
    if (c.fits) {
      ASSERT_TRUE(saved.ok()) << saved.error().message;
      EXPECT_EQ(stored_password(store, email), "pw");
      // An index of exactly 1280 code units is still accepted.
      EXPECT_EQ(to_utf16(*stored_index(store)).size(), 1280u);
    } else {
      // The index is stored as a password, so its overflow reports the password limit. It is
      // checked before the credential write, which is why nothing is written.
      EXPECT_EQ(saved.error().message, kPasswordTooLong);
      EXPECT_EQ(writes(store), 0u);
      EXPECT_FALSE(stored_password(store, email).has_value());
      EXPECT_EQ(stored_index(store), index);
    }
  }
}

TEST(KeychainSaveCredential, UnreadableIndexRejectsButThePasswordStaysStored) {
  MemoryCredentialStore store;
  // The password is written before the index is read, so a failed index read rejects but leaves
  // the password stored and creates no index.
  store.fail(CredentialOperation::read, 1312, index_target());
  EXPECT_EQ(keychain_save_credential(store, "f@x", "pw").error().message, kNoAccess);
  EXPECT_EQ(stored_password(store, "f@x"), "pw");
  EXPECT_FALSE(stored_index(store).has_value());
}

TEST(KeychainSaveCredential, FailedWriteRejectsWithItsText) {
  MemoryCredentialStore store;
  store.fail(CredentialOperation::write, 87);
  EXPECT_EQ(keychain_save_credential(store, "g@x", "pw").error().message,
            "Platform secure storage failure: Windows ERROR_INVALID_PARAMETER");
  // A failed credential write rejects with the mapped text and leaves no record.
  EXPECT_TRUE(store.records().empty());
}

TEST(KeychainSaveCredential, AlreadyIndexedEmailLeavesTheIndexUnwritten) {
  MemoryCredentialStore store;
  plant_index(store, R"(["h@x"])");
  // "H@X" normalises to the already indexed "h@x", so the only write is the password.
  ASSERT_TRUE(keychain_save_credential(store, "H@X", "new").ok());
  EXPECT_EQ(writes(store), 1u);
  EXPECT_EQ(stored_password(store, "h@x"), "new");
}

// --- keychain_delete_credential

TEST(KeychainDeleteCredential, RemovesTheEntryAndEveryCopyFromTheIndex) {
  MemoryCredentialStore store;
  plant(store, "c", "pw");
  plant_index(store, R"(["z","c","a","c"])");
  // " C " normalises to "c". Every copy is removed and the remaining order is kept.
  ASSERT_TRUE(keychain_delete_credential(store, " C ").ok());
  EXPECT_FALSE(store.record(target_of("c")).has_value());
  EXPECT_EQ(stored_index(store), R"(["z","a"])");
}

TEST(KeychainDeleteCredential, MissingEntryStillRewritesTheIndex) {
  MemoryCredentialStore store;
  plant_index(store, R"(["b","a"])");
  // Even with no credential to delete, the index is rewritten once, unchanged.
  ASSERT_TRUE(keychain_delete_credential(store, "nobody@x").ok());
  EXPECT_EQ(writes(store), 1u);
  EXPECT_EQ(stored_index(store), R"(["b","a"])");
}

TEST(KeychainDeleteCredential, NoIndexCreatesAnEmptyOne) {
  MemoryCredentialStore store;
  ASSERT_TRUE(keychain_delete_credential(store, "a@x").ok());
  // With no index record, delete writes an empty list.
  EXPECT_EQ(stored_index(store), "[]");
}

TEST(KeychainDeleteCredential, BlankEmailDoesNothing) {
  MemoryCredentialStore store;
  // U+2028 counts as white space, so the email is blank and the store is not called.
  ASSERT_TRUE(keychain_delete_credential(store, "\u2028 ").ok());
  EXPECT_TRUE(store.calls().empty());
}

TEST(KeychainDeleteCredential, PlatformFailureOfTheDeleteCountsAsDone) {
  MemoryCredentialStore store;
  plant(store, "a@x", "pw");
  plant_index(store, R"(["a@x","b@x"])");
  // A failed remove still counts as success: the record stays, but the index drops the email.
  store.fail(CredentialOperation::remove, 87);
  ASSERT_TRUE(keychain_delete_credential(store, "a@x").ok());
  EXPECT_EQ(stored_password(store, "a@x"), "pw");
  EXPECT_EQ(stored_index(store), R"(["b@x"])");
}

TEST(KeychainDeleteCredential, IndexFailuresReject) {
  MemoryCredentialStore store;
  // A truncated index rejects with the reader's message.
  plant_index(store, "[\"a\"");
  EXPECT_EQ(keychain_delete_credential(store, "a").error().message, "EOF while parsing a list at line 1 column 4");
  plant_index(store, "[]");
  // The failure targets only the index record, so the remove succeeds and the index rewrite fails.
  store.fail(CredentialOperation::write, 1312, index_target());
  EXPECT_EQ(keychain_delete_credential(store, "a").error().message, kNoAccess);
}

TEST(KeychainDeleteCredential, IndexEntryCannotBeDeletedThroughAnEmail) {
  MemoryCredentialStore store;
  plant_index(store, R"(["a@x"])");
  EXPECT_EQ(keychain_delete_credential(store, "accounts").error().message, "email is reserved");
  EXPECT_EQ(stored_index(store), R"(["a@x"])");
  // The reserved name is refused before any store call, so the index survives.
  EXPECT_TRUE(store.calls().empty());
}

TEST(KeychainDeleteCredential, LongNameRejectsWithTheOpeningText) {
  MemoryCredentialStore store;
  // 514 bytes fails the user limit, which is checked before the comment limit.
  EXPECT_EQ(keychain_delete_credential(store, std::string(514, 'a')).error().message,
            "Attribute 'user' is longer than platform limit of 513 chars");
}

}  // namespace
}  // namespace corvanta::services
