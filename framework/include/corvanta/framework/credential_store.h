// A store of generic credentials, shaped after the Windows Credential Manager: records are written
// whole, found and deleted by TargetName and type, and failures are Windows error codes.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace corvanta::fw {

namespace win32_error {
inline constexpr std::uint32_t invalid_parameter = 87;
inline constexpr std::uint32_t invalid_flags = 1004;
inline constexpr std::uint32_t not_found = 1168;
inline constexpr std::uint32_t no_such_logon_session = 1312;
inline constexpr std::uint32_t bad_username = 2202;
}  // namespace win32_error

inline constexpr std::uint32_t kCredTypeGeneric = 1;
inline constexpr std::uint32_t kCredPersistEnterprise = 3;

struct GenericCredential {
  std::uint32_t flags = 0;
  std::uint32_t type = kCredTypeGeneric;
  std::u16string targetName;
  std::u16string comment;
  std::vector<std::uint8_t> credentialBlob;  // the password, UTF-16 little-endian, no terminator
  std::uint32_t persist = kCredPersistEnterprise;
  std::u16string targetAlias;
  std::u16string userName;
};

// A failed call: the code GetLastError would give right after it.
struct CredentialStoreFailure {
  std::uint32_t code;
};

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // Replaces an existing record with the same TargetName and type.
  virtual std::variant<std::monostate, CredentialStoreFailure> write(const GenericCredential& credential,
                                                                     std::uint32_t flags) = 0;
  virtual std::variant<GenericCredential, CredentialStoreFailure> read(const std::u16string& target_name,
                                                                       std::uint32_t type, std::uint32_t flags) = 0;
  virtual std::variant<std::monostate, CredentialStoreFailure> remove(const std::u16string& target_name,
                                                                      std::uint32_t type, std::uint32_t flags) = 0;
};

}  // namespace corvanta::fw
