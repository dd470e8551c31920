// The credential store over the Windows Credential Manager (generic credentials).
#pragma once

#include <windows.h>
#include <wincred.h>

#include <functional>

#include "corvanta/framework/credential_store.h"

namespace corvanta::win32 {

// The Credential Manager entry points the store calls. Tests substitute failing ones to reach the
// error codes that wine never gives (1312 and the size limits); GetLastError is always the real one.
struct CredentialManagerApi {
  std::function<BOOL(PCREDENTIALW credential, DWORD flags)> credWrite = &CredWriteW;
  std::function<BOOL(LPCWSTR target_name, DWORD type, DWORD flags, PCREDENTIALW* credential)> credRead = &CredReadW;
  std::function<BOOL(LPCWSTR target_name, DWORD type, DWORD flags)> credDelete = &CredDeleteW;
  std::function<void(PVOID buffer)> credFree = &CredFree;
};

class CredentialManagerStore final : public fw::CredentialStore {
 public:
  explicit CredentialManagerStore(CredentialManagerApi api = {});

  std::variant<std::monostate, fw::CredentialStoreFailure> write(const fw::GenericCredential& credential,
                                                                 std::uint32_t flags) override;
  std::variant<fw::GenericCredential, fw::CredentialStoreFailure> read(const std::u16string& target_name,
                                                                       std::uint32_t type,
                                                                       std::uint32_t flags) override;
  std::variant<std::monostate, fw::CredentialStoreFailure> remove(const std::u16string& target_name,
                                                                  std::uint32_t type, std::uint32_t flags) override;

 private:
  CredentialManagerApi api_;
};

}  // namespace corvanta::win32
