// The index entry (CREDENTIAL_SERVICE, ACCOUNT_LIST_USER) that lists the remembered e-mails.
#pragma once

#include <optional>
#include <string_view>

#include "corvanta/framework/credential_store.h"
#include "corvanta/framework/result.h"
#include "services/credentials/account_list_text.h"

namespace corvanta::services {

// The list exactly as stored; empty when no index has been written yet. Any other read failure, or a
// stored text that is not an array of strings, is an error.
fw::Result<AccountList> load_account_list(fw::CredentialStore& store);

// Replaces the whole stored index, whatever its size (a text beyond the password limit fails).
fw::Status save_account_list(fw::CredentialStore& store, const AccountList& accounts);

// The list to store with the normalised e-mail added, sorted by UTF-8 bytes and without repeats; nothing
// when the e-mail is blank or already listed. Fails as load_account_list does.
fw::Result<std::optional<AccountList>> account_list_with(fw::CredentialStore& store, std::string_view email);

// The password-limit text when the stored form of the list would not fit the index entry.
fw::Status check_account_list_fits(const AccountList& accounts);

// Adds the normalised e-mail unless it is empty or already listed; a changed list is written sorted by
// UTF-8 bytes and without repeats.
fw::Status remember_account(fw::CredentialStore& store, std::string_view email);

// Sorted ascending by UTF-8 bytes (code point order), one of each run of equal elements kept.
void sort_and_deduplicate(AccountList& accounts);

}  // namespace corvanta::services
