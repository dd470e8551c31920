/*
 * Adapts the framework's credential store to the Windows Credential Manager through the
 * replaceable entry points in CredentialManagerApi. Each operation first refuses texts that
 * contain a zero with ERROR_INVALID_PARAMETER. It then copies the UTF-16 texts into wide strings
 * that stay alive for the call, makes one API call, and turns a FALSE return into a failure
 * carrying GetLastError. read copies the returned record into a GenericCredential and hands the
 * system buffer back through credFree on every exit path.
 */
#include "corvanta/win32/credential_manager_store.h"

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanta::win32 {
namespace {

// toWide and fromWide copy one element at a time between wchar_t and char16_t, which keeps each
// code unit unchanged only when the two types have the same width.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Credential Manager's texts are UTF-16 code units");

// A DWORD error code fits the 32-bit failure code without change.
fw::CredentialStoreFailure failure(DWORD code) { return {static_cast<std::uint32_t>(code)}; }

// The Credential Manager takes zero-terminated texts: a zero inside one would cut it short and address
// another entry ("a\0b" + ".service" names the entry "a"). Such texts are refused as a bad parameter.
bool hasEmbeddedZero(const std::u16string& text) { return text.find(u'\0') != std::u16string::npos; }

// Unit-for-unit copy, relying on the width check above; the result is only as valid as the input
// UTF-16.
std::wstring toWide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

std::u16string fromWide(LPCWSTR text) {
  // A null text field in a returned record reads back as an empty string, so absent and empty come
  // out the same.
  if (text == nullptr) return {};
  const std::wstring_view view(text);
  return std::u16string(view.begin(), view.end());
}

// Frees a record that CredReadW returned, also when copying it out throws.
class CredentialRelease {
 public:
  // Keeps a pointer to the caller's function rather than a copy. In read that is api_.credFree,
  // which lives in the store and outlives the local owner.
  explicit CredentialRelease(const std::function<void(PVOID)>& credFree) : credFree_(&credFree) {}
  void operator()(CREDENTIALW* credential) const { (*credFree_)(credential); }

 private:
  const std::function<void(PVOID)>* credFree_;
};

// Attributes of the record are not carried over. The blob is copied only when its size is above
// zero, so a null blob pointer with size zero is never read.
fw::GenericCredential copyOut(const CREDENTIALW& record) {
  fw::GenericCredential credential;
  credential.flags = record.Flags;
  credential.type = record.Type;
  credential.targetName = fromWide(record.TargetName);
  credential.comment = fromWide(record.Comment);
  if (record.CredentialBlobSize > 0) {
    credential.credentialBlob.assign(record.CredentialBlob, record.CredentialBlob + record.CredentialBlobSize);
  }
  credential.persist = record.Persist;
  credential.targetAlias = fromWide(record.TargetAlias);
  credential.userName = fromWide(record.UserName);
  return credential;
}

}  // namespace

CredentialManagerStore::CredentialManagerStore(CredentialManagerApi api) : api_(std::move(api)) {}

std::variant<std::monostate, fw::CredentialStoreFailure> CredentialManagerStore::write(
    const fw::GenericCredential& credential, std::uint32_t flags) {
  // All checks run before any conversion. A blob longer than a DWORD can count would otherwise be
  // cut short by the cast into CredentialBlobSize.
  if (hasEmbeddedZero(credential.targetName) || hasEmbeddedZero(credential.comment) ||
      hasEmbeddedZero(credential.targetAlias) || hasEmbeddedZero(credential.userName) ||
      credential.credentialBlob.size() > std::numeric_limits<DWORD>::max()) {
    return failure(ERROR_INVALID_PARAMETER);
  }
  // The record below holds raw pointers into these locals, so they must outlive the credWrite
  // call.
  std::wstring targetName = toWide(credential.targetName);
  std::wstring comment = toWide(credential.comment);
  std::wstring targetAlias = toWide(credential.targetAlias);
  std::wstring userName = toWide(credential.userName);
  std::vector<BYTE> blob(credential.credentialBlob.begin(), credential.credentialBlob.end());

  CREDENTIALW record{};
  record.Flags = credential.flags;
  record.Type = credential.type;
  record.TargetName = targetName.data();
  record.Comment = comment.data();
  record.CredentialBlobSize = static_cast<DWORD>(blob.size());
  // An empty blob is passed as a null pointer with size zero.
  record.CredentialBlob = blob.empty() ? nullptr : blob.data();
  record.Persist = credential.persist;
  // write never stores attributes.
  record.AttributeCount = 0;
  record.Attributes = nullptr;
  record.TargetAlias = targetAlias.data();  // present and empty, not absent
  record.UserName = userName.data();
  // GetLastError is read right after the failed call, before anything else can overwrite it.
  if (!api_.credWrite(&record, flags)) return failure(GetLastError());
  return std::monostate{};
}

std::variant<fw::GenericCredential, fw::CredentialStoreFailure> CredentialManagerStore::read(
    const std::u16string& target_name, std::uint32_t type, std::uint32_t flags) {
  if (hasEmbeddedZero(target_name)) return failure(ERROR_INVALID_PARAMETER);
  const std::wstring targetName = toWide(target_name);
  PCREDENTIALW record = nullptr;
  // On failure record stays null, so nothing needs freeing; ownership is taken only after success.
  if (!api_.credRead(targetName.c_str(), type, flags, &record)) return failure(GetLastError());
  // The unique_ptr frees the record even if copyOut throws while building strings or the blob.
  const std::unique_ptr<CREDENTIALW, CredentialRelease> owned(record, CredentialRelease(api_.credFree));
  return copyOut(*owned);
}

std::variant<std::monostate, fw::CredentialStoreFailure> CredentialManagerStore::remove(
    const std::u16string& target_name, std::uint32_t type, std::uint32_t flags) {
  if (hasEmbeddedZero(target_name)) return failure(ERROR_INVALID_PARAMETER);
  const std::wstring targetName = toWide(target_name);
  if (!api_.credDelete(targetName.c_str(), type, flags)) return failure(GetLastError());
  return std::monostate{};
}

}  // namespace corvanta::win32
