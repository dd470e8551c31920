/*
 * Keeps the list of remembered e-mails in one credential entry under ACCOUNT_LIST_USER. The list
 * is stored as the text from write_account_list and parsed back with read_account_list. Loading
 * treats a missing entry as an empty list. remember_account loads the list, adds the normalised
 * e-mail if it is new, sorts and deduplicates, and writes the whole list back; an unchanged list
 * is not written.
 */
#include "services/credentials/account_index.h"

#include <algorithm>

#include "services/credentials/credential_entry.h"
#include "services/credentials/email_normalization.h"

namespace corvanta::services {

fw::Result<AccountList> load_account_list(fw::CredentialStore& store) {
  auto entry = open_credential_entry(store, ACCOUNT_LIST_USER);
  if (!entry.ok()) return fw::Error{entry.error().text};
  auto text = entry.value().get_password();
  if (!text.ok()) {
    // Only a missing entry means "none yet"; every other failure is passed on as an error.
    if (text.error().kind == CredentialErrorKind::missing_entry) return AccountList{};
    return fw::Error{text.error().text};
  }
  return read_account_list(text.value());
}

fw::Status save_account_list(fw::CredentialStore& store, const AccountList& accounts) {
  auto entry = open_credential_entry(store, ACCOUNT_LIST_USER);
  if (!entry.ok()) return fw::Error{entry.error().text};
  const auto saved = entry.value().set_password(write_account_list(accounts));
  if (!saved.ok()) return fw::Error{saved.error().text};
  return {};
}

void sort_and_deduplicate(AccountList& accounts) {
  // std::string compares as unsigned bytes, which for UTF-8 is code point order.
  std::sort(accounts.begin(), accounts.end());
  // std::unique removes only adjacent repeats, so it must follow the sort.
  accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());
}

fw::Result<std::optional<AccountList>> account_list_with(fw::CredentialStore& store, std::string_view email) {
  std::string normalized = normalize_email(email);
  // An empty optional means "nothing to write", which is distinct from an error.
  if (normalized.empty()) return std::optional<AccountList>();
  auto loaded = load_account_list(store);
  if (!loaded.ok()) return loaded.error();
  AccountList accounts = std::move(loaded).value();
  // An already listed e-mail returns nothing, so the stored list is left exactly as it is, even if
  // unsorted.
  if (std::find(accounts.begin(), accounts.end(), normalized) != accounts.end()) return std::optional<AccountList>();
  accounts.push_back(std::move(normalized));
  // Sorting here also drops repeats that were already in the stored list.
  sort_and_deduplicate(accounts);
  return std::optional<AccountList>(std::move(accounts));
}

fw::Status check_account_list_fits(const AccountList& accounts) {
  // Measures the stored text against the limit without writing anything.
  const auto fits = check_password_limit(write_account_list(accounts));
  if (!fits.ok()) return fw::Error{fits.error().text};
  return {};
}

fw::Status remember_account(fw::CredentialStore& store, std::string_view email) {
  auto accounts = account_list_with(store, email);
  if (!accounts.ok()) return accounts.error();
  // Nothing changed, so nothing is saved.
  if (!accounts.value()) return {};
  return save_account_list(store, *accounts.value());
}

}  // namespace corvanta::services
