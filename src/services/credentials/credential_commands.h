// The bodies of the page's four credential commands. Each gives its value or the error text with which
// the page's call is rejected.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "corvanta/framework/credential_store.h"
#include "corvanta/framework/result.h"

namespace corvanta::services {

// Rejection of save for a blank e-mail.
inline constexpr std::string_view kEmailRequiredText = "email is required";
// Rejection of an e-mail that normalises to the index entry's user name: no page may read, overwrite or
// delete the index as if it were a user's credential.
inline constexpr std::string_view kEmailReservedText = "email is reserved";

struct StoredCredential {
  std::string email;  // normalised, not as the page sent it
  std::string password;
};

// {"email":..,"password":..}, in that order.
void to_json(nlohmann::json& json, const StoredCredential& credential);

// The remembered e-mails, sorted and without repeats. A given e-mail whose password is stored is added
// to the index first.
fw::Result<std::vector<std::string>> keychain_list_accounts(fw::CredentialStore& store,
                                                            const std::optional<std::string>& email);
// None for a blank e-mail and for an entry that does not exist; every other read failure rejects.
fw::Result<std::optional<StoredCredential>> keychain_get_credential(fw::CredentialStore& store,
                                                                    std::string_view email);
// Stores nothing when the index, with the e-mail added, would pass the password limit.
fw::Status keychain_save_credential(fw::CredentialStore& store, std::string_view email, std::string_view password);
fw::Status keychain_delete_credential(fw::CredentialStore& store, std::string_view email);

}  // namespace corvanta::services
