// The Credential Manager store against the real generic-credential calls (wine's when run here).
#include "corvanta/win32/credential_manager_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "utf16_test_text.h"

namespace corvanta::win32 {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The raw GetLastError codes the store reports: 1168 when no entry exists, and 87
// (ERROR_INVALID_PARAMETER in the client's texts) when parameters are refused.
constexpr std::uint32_t kNotFound = 1168;
constexpr std::uint32_t kInvalidParameter = 87;

// Names of their own, so that these tests never meet the client tests' entries in the shared prefix.
const std::u16string kUser = u"zoë.store-test@exämple.com";
// The same user-plus-service shape the client derives.
const std::u16string kTarget = kUser + u".com.corvanta.desktop";
// A second entry that must survive removes and refused writes aimed at it.
const std::u16string kOtherTarget = u"store-test-other.com.corvanta.desktop";

using windows_tests::narrowed;
using windows_tests::utf16le;
using windows_tests::wide;

// Builds a record with a 17-character name ahead of the fixed comment tail, the length the client
// test allows; type, persist, flags and alias keep their defaults, which read back as generic,
// enterprise, 0 and empty.
fw::GenericCredential storedForm(const std::u16string& user, const std::u16string& target,
                                 const std::u16string& password) {
  fw::GenericCredential credential;
  credential.targetName = target;
  credential.comment = u"corvanta-cred 1.0 for service 'com.corvanta.desktop', user '" + user + u"'";
  credential.credentialBlob = utf16le(password);
  credential.userName = user;
  return credential;
}

using RawCredential = std::unique_ptr<CREDENTIALW, decltype(&CredFree)>;

// Reads past the store, straight from the Credential Manager; empty when there is no such entry.
RawCredential rawRead(const std::u16string& target) {
  PCREDENTIALW record = nullptr;
  if (!CredReadW(wide(target).c_str(), CRED_TYPE_GENERIC, 0, &record)) record = nullptr;
  return RawCredential(record, &CredFree);
}

// The result holds either a record or a failure; 0 stands for any result that is not a failure.
std::uint32_t failureCode(const auto& result) {
  const auto* failure = std::get_if<fw::CredentialStoreFailure>(&result);
  return failure == nullptr ? 0 : failure->code;
}

class CredentialManagerStoreTest : public ::testing::Test {
 protected:
  // The prefix is reused between runs, so each test starts and ends without its entries.
  void SetUp() override { removeEntries(); }
  void TearDown() override { removeEntries(); }

  static void removeEntries() {
    for (const auto& target : {kTarget, kOtherTarget}) CredDeleteW(wide(target).c_str(), CRED_TYPE_GENERIC, 0);
  }

  // Built with the real Credential Manager calls; other stores here wrap those calls to count them
  // or make them fail.
  CredentialManagerStore store;
};

TEST_F(CredentialManagerStoreTest, WritesTheStoredFormFieldByField) {
  const std::u16string password = u"pä$$ wörd 😀";  // an astral character: a surrogate pair in the blob
  const fw::GenericCredential written = storedForm(kUser, kTarget, password);
  ASSERT_EQ(failureCode(store.write(written, 0)), 0u);

  const RawCredential record = rawRead(kTarget);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Flags, 0u);
  EXPECT_EQ(record->Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
  EXPECT_EQ(narrowed(record->TargetName), kTarget);
  EXPECT_EQ(narrowed(record->Comment), written.comment);
  EXPECT_EQ(record->Persist, static_cast<DWORD>(CRED_PERSIST_ENTERPRISE));
  EXPECT_EQ(record->AttributeCount, 0u);
  ASSERT_NE(record->TargetAlias, nullptr);  // present and empty: wine keeps that apart from absent
  EXPECT_EQ(narrowed(record->TargetAlias), u"");
  EXPECT_EQ(narrowed(record->UserName), kUser);
  // "pä$$ wörd 😀" is 11 characters but 12 UTF-16 units, because the emoji is a pair, so the blob
  // is 24 bytes.
  ASSERT_EQ(record->CredentialBlobSize, 2 * password.size());
  const std::vector<std::uint8_t> blob(record->CredentialBlob, record->CredentialBlob + record->CredentialBlobSize);
  EXPECT_THAT(blob, ElementsAreArray(utf16le(password)));
  EXPECT_EQ(blob.front(), static_cast<std::uint8_t>('p'));  // little-endian, no terminator
  EXPECT_EQ(blob.back(), 0xde);                            // the low surrogate U+DE00 ends it
}

TEST_F(CredentialManagerStoreTest, ReadsBackWhatWasWritten) {
  const fw::GenericCredential written = storedForm(kUser, kTarget, u"secret");
  ASSERT_EQ(failureCode(store.write(written, 0)), 0u);

  // Reads back through the store, so every field, the defaults included, makes the round trip.
  const auto result = store.read(kTarget, fw::kCredTypeGeneric, 0);
  ASSERT_TRUE(std::holds_alternative<fw::GenericCredential>(result)) << failureCode(result);
  const auto& read = std::get<fw::GenericCredential>(result);
  EXPECT_EQ(read.flags, 0u);
  EXPECT_EQ(read.type, fw::kCredTypeGeneric);
  EXPECT_EQ(read.targetName, kTarget);
  EXPECT_EQ(read.comment, written.comment);
  EXPECT_EQ(read.credentialBlob, written.credentialBlob);
  EXPECT_EQ(read.persist, fw::kCredPersistEnterprise);
  EXPECT_EQ(read.targetAlias, u"");
  EXPECT_EQ(read.userName, kUser);
}

TEST_F(CredentialManagerStoreTest, RewriteReplacesTheRecord) {
  ASSERT_EQ(failureCode(store.write(storedForm(kUser, kTarget, u"first"), 0)), 0u);
  fw::GenericCredential second = storedForm(kUser, kTarget, u"second");
  // A changed comment shows that the whole record is replaced, not only the blob.
  second.comment = u"rewritten";
  ASSERT_EQ(failureCode(store.write(second, 0)), 0u);

  const auto read = std::get<fw::GenericCredential>(store.read(kTarget, fw::kCredTypeGeneric, 0));
  EXPECT_EQ(read.credentialBlob, utf16le(u"second"));
  EXPECT_EQ(read.comment, u"rewritten");

  DWORD count = 0;
  PCREDENTIALW* found = nullptr;
  // The exact target as the filter counts one record, so the rewrite did not add a second.
  ASSERT_TRUE(CredEnumerateW(wide(kTarget).c_str(), 0, &count, &found));
  CredFree(found);
  EXPECT_EQ(count, 1u);
}

TEST_F(CredentialManagerStoreTest, EmptyPasswordIsStoredWithBlobSizeZero) {
  ASSERT_EQ(failureCode(store.write(storedForm(kUser, kTarget, u""), 0)), 0u);

  const RawCredential record = rawRead(kTarget);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->CredentialBlobSize, 0u);
  const auto read = std::get<fw::GenericCredential>(store.read(kTarget, fw::kCredTypeGeneric, 0));
  EXPECT_THAT(read.credentialBlob, IsEmpty());
}

// The store hands back blob bytes without checking them as UTF-16; the client test reports these
// same three bytes as bad encoding.
TEST_F(CredentialManagerStoreTest, OddSizedBlobWrittenElsewhereComesBackUnchanged) {
  std::wstring target = wide(kTarget);
  BYTE bytes[] = {'a', 0, 'b'};
  CREDENTIALW record{};
  record.Type = CRED_TYPE_GENERIC;
  record.TargetName = target.data();
  record.CredentialBlobSize = sizeof bytes;
  record.CredentialBlob = bytes;
  record.Persist = CRED_PERSIST_ENTERPRISE;
  // Written straight to the Credential Manager, because the store would never produce an odd-sized
  // blob.
  ASSERT_TRUE(CredWriteW(&record, 0));

  const auto read = std::get<fw::GenericCredential>(store.read(kTarget, fw::kCredTypeGeneric, 0));
  EXPECT_THAT(read.credentialBlob, ElementsAreArray(bytes));
}

// Reading and removing an absent entry both give 1168.
TEST_F(CredentialManagerStoreTest, MissingEntryFailsWithNotFound) {
  EXPECT_EQ(failureCode(store.read(kTarget, fw::kCredTypeGeneric, 0)), kNotFound);
  EXPECT_EQ(failureCode(store.remove(kTarget, fw::kCredTypeGeneric, 0)), kNotFound);
}

TEST_F(CredentialManagerStoreTest, RemoveDeletesOnlyItsEntry) {
  ASSERT_EQ(failureCode(store.write(storedForm(kUser, kTarget, u"gone"), 0)), 0u);
  ASSERT_EQ(failureCode(store.write(storedForm(u"other", kOtherTarget, u"kept"), 0)), 0u);

  EXPECT_EQ(failureCode(store.remove(kTarget, fw::kCredTypeGeneric, 0)), 0u);
  EXPECT_EQ(failureCode(store.read(kTarget, fw::kCredTypeGeneric, 0)), kNotFound);
  EXPECT_EQ(rawRead(kTarget), nullptr);
  EXPECT_NE(rawRead(kOtherTarget), nullptr);
  // A second remove of the same target finds nothing.
  EXPECT_EQ(failureCode(store.remove(kTarget, fw::kCredTypeGeneric, 0)), kNotFound);
}

// The Credential Manager would see only the text before a zero: "store-test-other\0x.com..." would
// address the entry "store-test-other". Such texts never reach it.
TEST_F(CredentialManagerStoreTest, TextsWithAZeroInsideAreRefusedBeforeAnyCall) {
  // Counts every wrapped call; each wrapper counts and then forwards to the real call.
  int calls = 0;
  CredentialManagerApi counted;
  counted.credWrite = [&](PCREDENTIALW credential, DWORD flags) { return ++calls, CredWriteW(credential, flags); };
  counted.credRead = [&](LPCWSTR target, DWORD type, DWORD flags, PCREDENTIALW* credential) {
    return ++calls, CredReadW(target, type, flags, credential);
  };
  counted.credDelete = [&](LPCWSTR target, DWORD type, DWORD flags) { return ++calls, CredDeleteW(target, type, flags); };
  // Only guarded goes through the counters; the unguarded store sets up and checks entries without
  // touching them.
  CredentialManagerStore guarded(counted);
  // The length constructor keeps the zero and the 'x': 16 letters, a zero and 'x' make 18 units,
  // where the pointer-only constructor would stop at the zero.
  const std::u16string cut = std::u16string(u"store-test-other\0x", 18) + u".com.corvanta.desktop";
  ASSERT_EQ(failureCode(store.write(storedForm(u"other", kOtherTarget, u"kept"), 0)), 0u);

  fw::GenericCredential zeroInTarget = storedForm(u"other", cut, u"overwritten");
  // The zero sits in the middle of the user name, which the store also puts in the comment.
  fw::GenericCredential zeroInUser = storedForm(std::u16string(u"a\0b", 3), kTarget, u"x");
  fw::GenericCredential zeroInComment = storedForm(u"other", kTarget, u"x");
  // Even a trailing zero, with nothing after it, is refused.
  zeroInComment.comment.push_back(u'\0');
  fw::GenericCredential zeroInAlias = storedForm(u"other", kTarget, u"x");
  zeroInAlias.targetAlias = std::u16string(1, u'\0');
  // Each of the four fields alone is enough for the write to be refused with 87.
  for (const auto& credential : {zeroInTarget, zeroInUser, zeroInComment, zeroInAlias}) {
    EXPECT_EQ(failureCode(guarded.write(credential, 0)), kInvalidParameter);
  }
  EXPECT_EQ(failureCode(guarded.read(cut, fw::kCredTypeGeneric, 0)), kInvalidParameter);
  EXPECT_EQ(failureCode(guarded.remove(cut, fw::kCredTypeGeneric, 0)), kInvalidParameter);

  // No call was made, so the refusal happens before the Credential Manager sees any text.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(rawRead(kTarget), nullptr);
  // The entry that the cut target would have addressed still holds its blob.
  const auto kept = std::get<fw::GenericCredential>(store.read(kOtherTarget, fw::kCredTypeGeneric, 0));
  EXPECT_EQ(kept.credentialBlob, utf16le(u"kept"));
}

TEST_F(CredentialManagerStoreTest, EverySuccessfulReadIsFreedOnce) {
  int reads = 0;
  int frees = 0;
  CredentialManagerApi counted;
  // Only successful reads are counted, since a failed CredReadW hands back no record to free.
  counted.credRead = [&](LPCWSTR target, DWORD type, DWORD flags, PCREDENTIALW* credential) {
    const BOOL ok = CredReadW(target, type, flags, credential);
    reads += ok ? 1 : 0;
    return ok;
  };
  // Counts the free and still releases the record, so the test does not leak it.
  counted.credFree = [&](PVOID buffer) { ++frees, CredFree(buffer); };
  CredentialManagerStore freeing(counted);
  ASSERT_EQ(failureCode(store.write(storedForm(kUser, kTarget, u"secret"), 0)), 0u);

  EXPECT_EQ(failureCode(freeing.read(kTarget, fw::kCredTypeGeneric, 0)), 0u);
  EXPECT_EQ(failureCode(freeing.read(kTarget, fw::kCredTypeGeneric, 0)), 0u);
  // A failed read is not freed, which keeps frees equal to the two successful reads.
  EXPECT_EQ(failureCode(freeing.read(kOtherTarget, fw::kCredTypeGeneric, 0)), kNotFound);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(frees, 2);
}

// The codes wine itself gives besides 1168: a bad type is 87 and unknown call flags are 1004.
TEST_F(CredentialManagerStoreTest, FailuresOfTheRealCallsKeepTheirCode) {
  fw::GenericCredential badType = storedForm(kUser, kTarget, u"secret");
  // Type 0 is not a valid credential type, so the real call fails with 87.
  badType.type = 0;
  EXPECT_EQ(failureCode(store.write(badType, 0)), kInvalidParameter);
  // Flag 0x80 is not a flag the call knows, so it fails with 1004.
  EXPECT_EQ(failureCode(store.write(storedForm(kUser, kTarget, u"secret"), 0x80)), 1004u);
  // Neither failed write left a record behind.
  EXPECT_EQ(rawRead(kTarget), nullptr);

  ASSERT_EQ(failureCode(store.write(storedForm(kUser, kTarget, u"secret"), 0)), 0u);
  EXPECT_EQ(failureCode(store.read(kTarget, 99, 0)), kInvalidParameter);
  EXPECT_EQ(failureCode(store.read(kTarget, fw::kCredTypeGeneric, 5)), 1004u);
  EXPECT_EQ(failureCode(store.remove(kTarget, fw::kCredTypeGeneric, 5)), 1004u);
  // The failed remove left the entry in place.
  EXPECT_NE(rawRead(kTarget), nullptr);
}

// Codes wine never gives (1312 needs a missing logon session; wine enforces no size limits) come
// through an injected failing call; the store must hand on what GetLastError says right after it.
TEST_F(CredentialManagerStoreTest, FailureCodesArePassedOnFromGetLastError) {
  // Among these, 0xC0000005 is not a Win32 error code, yet the store must still pass it on
  // unchanged.
  for (const DWORD code : {1312ul, 87ul, 1004ul, 2202ul, 1168ul, 5ul, 0xC0000005ul}) {
    SCOPED_TRACE(code);
    int frees = 0;
    CredentialManagerApi failing;
    failing.credWrite = [code](PCREDENTIALW, DWORD) { return SetLastError(code), FALSE; };
    failing.credRead = [code](LPCWSTR, DWORD, DWORD, PCREDENTIALW*) { return SetLastError(code), FALSE; };
    failing.credDelete = [code](LPCWSTR, DWORD, DWORD) { return SetLastError(code), FALSE; };
    // Counting frees here shows that no failed operation frees anything.
    failing.credFree = [&](PVOID) { ++frees; };
    CredentialManagerStore failingStore(failing);

    // Each operation hands on the code exactly as GetLastError gave it, with no mapping at this
    // layer.
    EXPECT_EQ(failureCode(failingStore.write(storedForm(kUser, kTarget, u"secret"), 0)), code);
    EXPECT_EQ(failureCode(failingStore.read(kTarget, fw::kCredTypeGeneric, 0)), code);
    EXPECT_EQ(failureCode(failingStore.remove(kTarget, fw::kCredTypeGeneric, 0)), code);
    EXPECT_EQ(frees, 0);
  }
}

}  // namespace
}  // namespace corvanta::win32
