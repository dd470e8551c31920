// The credential-store client over the Credential Manager store, against the real generic-credential
// calls (wine's when run here). What the Credential Manager holds is read back past both layers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "corvanta/win32/credential_manager_store.h"
#include "services/credentials/account_list_text.h"
#include "services/credentials/credential_entry.h"
#include "utf16_test_text.h"

namespace corvanta::services {
namespace {

using ::testing::ElementsAreArray;
using ::testing::EndsWith;

// A user name with non-ASCII letters, so the UTF-8 to UTF-16 conversion shows in both TargetName
// and UserName; kTarget is that user followed by ".com.corvanta.desktop", the target the client is
// checked to derive.
const std::string kUser = "zoë.client-test@exämple.com";
const std::u16string kTarget = u"zoë.client-test@exämple.com.com.corvanta.desktop";
// The target of the account list: its record is written for ACCOUNT_LIST_USER and its UserName
// reads back as "accounts".
const std::u16string kIndexTarget = u"accounts.com.corvanta.desktop";
// The exact texts callers get; tests compare them character for character.
const std::string kMissingText = "No matching entry found in secure storage";
const std::string kBadEncodingText = "Password cannot be UTF-8 encoded";

using windows_tests::narrowed;
using windows_tests::utf16le;
using windows_tests::wide;

using RawCredential = std::unique_ptr<CREDENTIALW, decltype(&CredFree)>;

// Reads past both the client and the store; the pointer is empty when CredReadW fails for any
// reason, and otherwise CredFree releases the record.
RawCredential rawRead(const std::u16string& target) {
  PCREDENTIALW record = nullptr;
  // Resetting to null on failure means CredFree only ever receives a record that CredReadW handed
  // back.
  if (!CredReadW(wide(target).c_str(), CRED_TYPE_GENERIC, 0, &record)) record = nullptr;
  return RawCredential(record, &CredFree);
}

// Copies the blob bytes as stored; the size is in bytes, so UTF-16 text gives two bytes per code
// unit.
std::vector<std::uint8_t> rawBlob(const CREDENTIALW& record) {
  return {record.CredentialBlob, record.CredentialBlob + record.CredentialBlobSize};
}

// Writes a record the way another program might, bypassing the client.
void rawWrite(const std::u16string& target, std::vector<std::uint8_t> blob) {
  // TargetName points into name and CredentialBlob into blob, so both must live until CredWriteW
  // returns.
  std::wstring name = wide(target);
  CREDENTIALW record{};
  record.Type = CRED_TYPE_GENERIC;
  record.TargetName = name.data();
  record.CredentialBlobSize = static_cast<DWORD>(blob.size());
  record.CredentialBlob = blob.data();
  // Same persistence as the client writes, so the record differs from the client's only in its
  // blob and missing comment and user.
  record.Persist = CRED_PERSIST_ENTERPRISE;
  // A fatal assertion in a void helper returns only from the helper; the calling test goes on.
  ASSERT_TRUE(CredWriteW(&record, 0)) << GetLastError();
}

class CredentialClientTest : public ::testing::Test {
 protected:
  // The prefix is reused between runs, so each test starts and ends without its entries.
  void SetUp() override { removeEntries(); }
  void TearDown() override { removeEntries(); }

  // The delete results are ignored, since most tests start with no entry under either target.
  static void removeEntries() {
    for (const auto& target : {kTarget, kIndexTarget}) CredDeleteW(wide(target).c_str(), CRED_TYPE_GENERIC, 0);
  }

  // Opens an entry over the fixture's store; a failure to open is reported with the error's text.
  CredentialEntry open(std::string_view user) {
    auto entry = open_credential_entry(store, user);
    if (!entry.ok()) ADD_FAILURE() << entry.error().text;
    return std::move(entry).value();
  }

  // Built with the real Credential Manager calls.
  win32::CredentialManagerStore store;
};

TEST_F(CredentialClientTest, SetPasswordWritesTheStoredForm) {
  // An emoji outside the Basic Multilingual Plane makes the UTF-16 blob hold a surrogate pair.
  const std::string password = "pä$$ wörd 😀";
  ASSERT_TRUE(open(kUser).set_password(password).ok());

  const RawCredential record = rawRead(kTarget);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Flags, 0u);
  EXPECT_EQ(record->Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
  EXPECT_EQ(narrowed(record->TargetName), kTarget);
  // The 17 characters that name the client are its own; the rest is fixed.
  ASSERT_NE(record->Comment, nullptr);
  const std::wstring comment = record->Comment;
  // The user in the tail is the UTF-8 user converted, so ë and ä are single wide characters.
  const std::wstring commentTail = L" for service 'com.corvanta.desktop', user 'zoë.client-test@exämple.com'";
  EXPECT_THAT(comment, EndsWith(commentTail));
  EXPECT_EQ(comment.size(), 17 + commentTail.size());
  EXPECT_EQ(record->Persist, static_cast<DWORD>(CRED_PERSIST_ENTERPRISE));
  EXPECT_EQ(record->AttributeCount, 0u);
  ASSERT_NE(record->TargetAlias, nullptr);
  EXPECT_EQ(narrowed(record->TargetAlias), u"");
  EXPECT_EQ(narrowed(record->UserName), u"zoë.client-test@exämple.com");
  // The blob is the password re-encoded as UTF-16LE, not its UTF-8 bytes.
  EXPECT_THAT(rawBlob(*record), ElementsAreArray(utf16le(u"pä$$ wörd 😀")));

  // A fresh entry reads back the original UTF-8 text.
  const auto read = open(kUser).get_password();
  ASSERT_TRUE(read.ok()) << read.error().text;
  EXPECT_EQ(read.value(), password);
}

TEST_F(CredentialClientTest, RewriteReplacesThePassword) {
  ASSERT_TRUE(open(kUser).set_password("first").ok());
  ASSERT_TRUE(open(kUser).set_password("second").ok());

  const auto read = open(kUser).get_password();
  ASSERT_TRUE(read.ok()) << read.error().text;
  EXPECT_EQ(read.value(), "second");
  DWORD count = 0;
  PCREDENTIALW* found = nullptr;
  // The exact target as the filter counts the records under it; one record shows that the second
  // write replaced the first instead of adding one.
  ASSERT_TRUE(CredEnumerateW(wide(kTarget).c_str(), 0, &count, &found));
  CredFree(found);
  EXPECT_EQ(count, 1u);
}

TEST_F(CredentialClientTest, EmptyPasswordIsStoredWithBlobSizeZero) {
  // An empty password is a valid value: it reads back as "", not as a missing entry.
  ASSERT_TRUE(open(kUser).set_password("").ok());

  const RawCredential record = rawRead(kTarget);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->CredentialBlobSize, 0u);
  const auto read = open(kUser).get_password();
  ASSERT_TRUE(read.ok()) << read.error().text;
  EXPECT_EQ(read.value(), "");
}

TEST_F(CredentialClientTest, BlobsThatAreNotUtf16FailWithBadEncoding) {
  // The first blob is three bytes, not a whole number of UTF-16 units; the second decodes as 'a'
  // and then 0xD800, a high surrogate with no low one after it.
  const std::vector<std::vector<std::uint8_t>> blobs = {{'a', 0, 'b'}, {'a', 0, 0x00, 0xD8}};  // odd; lone surrogate
  for (const auto& blob : blobs) {
    // Each blob overwrites the same target, so each pass reads only that blob.
    rawWrite(kTarget, blob);
    const auto read = open(kUser).get_password();
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind, CredentialErrorKind::bad_encoding);
    EXPECT_EQ(read.error().text, kBadEncodingText);
  }
}

// Reading and deleting an absent entry give the same missing-entry kind and text.
TEST_F(CredentialClientTest, MissingEntryGivesTheMissingEntryText) {
  const auto read = open(kUser).get_password();
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().kind, CredentialErrorKind::missing_entry);
  EXPECT_EQ(read.error().text, kMissingText);
  const auto removed = open(kUser).delete_credential();
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.error().text, kMissingText);
}

TEST_F(CredentialClientTest, DeleteThenReadFindsNothing) {
  ASSERT_TRUE(open(kUser).set_password("secret").ok());
  ASSERT_TRUE(open(kUser).delete_credential().ok());

  // The record is gone from the Credential Manager itself, not just hidden by the client.
  EXPECT_EQ(rawRead(kTarget), nullptr);
  const auto read = open(kUser).get_password();
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().text, kMissingText);
}

TEST_F(CredentialClientTest, IndexJsonTextIsStoredAndReadBackUnchanged) {
  // Names with a quote, a backslash, a tab, control character 0x01, non-ASCII letters, a slash and
  // an emoji cover the JSON escaping cases.
  const AccountList accounts = {"a\"b\\c@x.com", "t\tab@x", std::string("\x01@x"), "zoë@例え.jp", "/@x", "😀@x"};
  const std::string text = write_account_list(accounts);
  ASSERT_EQ(text, "[\"a\\\"b\\\\c@x.com\",\"t\\tab@x\",\"\\u0001@x\",\"zoë@例え.jp\",\"/@x\",\"😀@x\"]");
  // The list is stored as the password of ACCOUNT_LIST_USER, so it goes through the same UTF-16
  // encoding as any password.
  ASSERT_TRUE(open(ACCOUNT_LIST_USER).set_password(text).ok());

  const RawCredential record = rawRead(kIndexTarget);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(narrowed(record->UserName), u"accounts");
  EXPECT_THAT(rawBlob(*record),
              ElementsAreArray(utf16le(u"[\"a\\\"b\\\\c@x.com\",\"t\\tab@x\",\"\\u0001@x\",\"zoë@例え.jp\",\"/@x\",\"😀@x\"]")));
  const auto read = open(ACCOUNT_LIST_USER).get_password();
  ASSERT_TRUE(read.ok()) << read.error().text;
  EXPECT_EQ(read.value(), text);
}

// Wine gives 1168 and little else, so the other codes come from an injected failing call; the texts
// must name what GetLastError said right after it.
struct FailureCase {
  // The code the injected call sets with SetLastError before it fails.
  DWORD code;
  // The kind and text every operation must report for that code.
  CredentialErrorKind kind;
  std::string text;
};

class CredentialClientFailure : public CredentialClientTest, public ::testing::WithParamInterface<FailureCase> {};

// The same code must map alike for set, get and delete.
TEST_P(CredentialClientFailure, MapsTheCodeOfEveryOperation) {
  const DWORD code = GetParam().code;
  win32::CredentialManagerApi failing;
  // The comma operator runs SetLastError first and then returns FALSE, so the code is in place the
  // moment the call fails.
  failing.credWrite = [code](PCREDENTIALW, DWORD) { return SetLastError(code), FALSE; };
  failing.credRead = [code](LPCWSTR, DWORD, DWORD, PCREDENTIALW*) { return SetLastError(code), FALSE; };
  failing.credDelete = [code](LPCWSTR, DWORD, DWORD) { return SetLastError(code), FALSE; };
  win32::CredentialManagerStore failingStore(failing);
  auto entry = open_credential_entry(failingStore, kUser);
  ASSERT_TRUE(entry.ok());

  // An ASSERT inside the lambda returns only from the lambda, so all three operations are still
  // checked.
  const auto expectMapped = [](const auto& outcome) {
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().kind, GetParam().kind);
    EXPECT_EQ(outcome.error().text, GetParam().text);
  };
  expectMapped(entry.value().set_password("secret"));
  expectMapped(entry.value().get_password());
  expectMapped(entry.value().delete_credential());
}

// Codes the mapping knows appear by name and others by decimal number: 0xC0000005 prints as
// 3221225477. Only 1312 gives no_access and only 1168 gives missing_entry.
INSTANTIATE_TEST_SUITE_P(
    Codes, CredentialClientFailure,
    ::testing::Values(
        FailureCase{1312, CredentialErrorKind::no_access,
                    "Couldn't access platform secure storage: Windows ERROR_NO_SUCH_LOGON_SESSION"},
        FailureCase{87, CredentialErrorKind::platform_failure,
                    "Platform secure storage failure: Windows ERROR_INVALID_PARAMETER"},
        FailureCase{1004, CredentialErrorKind::platform_failure,
                    "Platform secure storage failure: Windows ERROR_INVALID_FLAGS"},
        FailureCase{2202, CredentialErrorKind::platform_failure,
                    "Platform secure storage failure: Windows ERROR_BAD_USERNAME"},
        FailureCase{5, CredentialErrorKind::platform_failure, "Platform secure storage failure: Windows error code 5"},
        FailureCase{0xC0000005, CredentialErrorKind::platform_failure,
                    "Platform secure storage failure: Windows error code 3221225477"},
        FailureCase{1168, CredentialErrorKind::missing_entry, kMissingText}));

// A zero inside a user name would cut the TargetName short and reach another user's entry; it fails
// instead, and that entry keeps its password.
TEST_F(CredentialClientTest, UserNameWithAZeroInsideReachesNoOtherEntry) {
  ASSERT_TRUE(open(kUser).set_password("kept").ok());
  // As a user name, this gives the target "…exämple.com.com.corvanta.desktop", then a zero, then
  // ".com.corvanta.desktop"; the text before the zero is exactly kTarget.
  const std::string cut = kUser + ".com.corvanta.desktop" + std::string(1, '\0');

  const auto set = open(cut).set_password("overwritten");
  ASSERT_FALSE(set.ok());
  EXPECT_EQ(set.error().text, "Platform secure storage failure: Windows ERROR_INVALID_PARAMETER");
  // Delete is refused too, so the entry under kTarget keeps "kept".
  EXPECT_FALSE(open(cut).delete_credential().ok());
  const auto read = open(kUser).get_password();
  ASSERT_TRUE(read.ok()) << read.error().text;
  EXPECT_EQ(read.value(), "kept");
}

}  // namespace
}  // namespace corvanta::services
