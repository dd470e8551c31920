// The credential-store client: entries named by (service, user name), stored as generic credentials.
#pragma once

#include <string>
#include <string_view>

#include "corvanta/framework/credential_store.h"
#include "services/credentials/credential_error.h"

namespace corvanta::services {

inline constexpr std::string_view CREDENTIAL_SERVICE = "com.corvanta.desktop";
// The user name of the index entry that holds the list of remembered e-mails.
inline constexpr std::string_view ACCOUNT_LIST_USER = "accounts";

// Limits, tested in this order.
inline constexpr std::uint32_t kUserNameLimitBytes = 513;
inline constexpr std::uint32_t kCommentLimitBytes = 256;
inline constexpr std::uint32_t kPasswordLimitBytes = 2560;  // counted as UTF-16: 1280 code units

// The password-limit error when `password` would not fit an entry, as set_password would refuse it.
CredentialStatus check_password_limit(std::string_view password);

class CredentialEntry {
 public:
  // Replaces the stored password (an existing record with the same TargetName is overwritten).
  CredentialStatus set_password(std::string_view password) const;
  CredentialResult<std::string> get_password() const;
  CredentialStatus delete_credential() const;

 private:
  friend CredentialResult<CredentialEntry> open_credential_entry(fw::CredentialStore& store, std::string_view user);
  CredentialEntry(fw::CredentialStore& store, std::string_view user);

  fw::CredentialStore* store_;
  // The record written for this entry, without its password.
  fw::GenericCredential description_;
};

// Builds the entry for (CREDENTIAL_SERVICE, user) and tests the user-name and comment limits; it makes
// no store call. An entry exists only with both limits met, so its operations need not test them again.
CredentialResult<CredentialEntry> open_credential_entry(fw::CredentialStore& store, std::string_view user);

}  // namespace corvanta::services
