#include "services/credentials/credential_commands.h"

#include <algorithm>

#include "services/credentials/account_index.h"
#include "services/credentials/credential_entry.h"
#include "services/credentials/email_normalization.h"
#include "services/credentials/missing_entry_error.h"

namespace corvanta::services {
namespace {

bool is_reserved(std::string_view normalized) { return normalized == ACCOUNT_LIST_USER; }

fw::Error reserved_error() { return fw::Error{std::string(kEmailReservedText)}; }

// An entry written before its e-mail was indexed finds its way into the index. Every failure is ignored.
void back_fill(fw::CredentialStore& store, const std::string& normalized) {
  auto entry = open_credential_entry(store, normalized);
  if (!entry.ok()) return;
  if (!entry.value().get_password().ok()) return;
  (void)remember_account(store, normalized);
}

}  // namespace

void to_json(nlohmann::json& json, const StoredCredential& credential) {
  json = nlohmann::json{{"email", credential.email}, {"password", credential.password}};
}

fw::Result<std::vector<std::string>> keychain_list_accounts(fw::CredentialStore& store,
                                                            const std::optional<std::string>& email) {
  if (email) {
    const std::string normalized = normalize_email(*email);
    if (!normalized.empty() && !is_reserved(normalized)) back_fill(store, normalized);
  }
  auto accounts = load_account_list(store);
  if (!accounts.ok()) return accounts.error();
  // Shapes the answer only; the stored index keeps its order.
  sort_and_deduplicate(accounts.value());
  return std::move(accounts).value();
}

fw::Result<std::optional<StoredCredential>> keychain_get_credential(fw::CredentialStore& store,
                                                                    std::string_view email) {
  std::string normalized = normalize_email(email);
  if (normalized.empty()) return std::optional<StoredCredential>();
  if (is_reserved(normalized)) return reserved_error();
  auto entry = open_credential_entry(store, normalized);
  if (!entry.ok()) return fw::Error{entry.error().text};
  auto password = entry.value().get_password();
  if (!password.ok()) {
    // Only an entry that does not exist answers null: a keyring that cannot be reached is a failure the
    // page must see, not a missing credential.
    if (password.error().kind == CredentialErrorKind::missing_entry) return std::optional<StoredCredential>();
    return fw::Error{password.error().text};
  }
  (void)remember_account(store, normalized);
  return std::optional<StoredCredential>(StoredCredential{std::move(normalized), std::move(password).value()});
}

fw::Status keychain_save_credential(fw::CredentialStore& store, std::string_view email, std::string_view password) {
  const std::string normalized = normalize_email(email);
  if (normalized.empty()) return fw::Error{std::string(kEmailRequiredText)};
  if (is_reserved(normalized)) return reserved_error();
  auto entry = open_credential_entry(store, normalized);
  if (!entry.ok()) return fw::Error{entry.error().text};
  // The new index is computed and checked first, so that an index that cannot hold the e-mail rejects the
  // save before a password is stored that neither the index nor the page would know.
  auto accounts = account_list_with(store, normalized);
  if (accounts.ok() && accounts.value()) {
    if (auto fits = check_account_list_fits(*accounts.value()); !fits.ok()) return fits;
  }
  const auto stored = entry.value().set_password(password);
  if (!stored.ok()) return fw::Error{stored.error().text};
  // An index that could not be read rejects, and the password stays stored; a later read indexes it.
  if (!accounts.ok()) return accounts.error();
  if (!accounts.value()) return {};
  return save_account_list(store, *accounts.value());
}

fw::Status keychain_delete_credential(fw::CredentialStore& store, std::string_view email) {
  const std::string normalized = normalize_email(email);
  if (normalized.empty()) return {};
  if (is_reserved(normalized)) return reserved_error();
  auto entry = open_credential_entry(store, normalized);
  if (!entry.ok()) return fw::Error{entry.error().text};
  // A failure that counts as a missing entry (every store failure does) is treated as done.
  const auto removed = entry.value().delete_credential();
  if (!removed.ok() && !is_missing_entry_error(removed.error().text)) return fw::Error{removed.error().text};
  auto accounts = load_account_list(store);
  if (!accounts.ok()) return accounts.error();
  auto& list = accounts.value();
  list.erase(std::remove(list.begin(), list.end(), normalized), list.end());
  // Written even when nothing was removed, which creates an empty index if none existed.
  return save_account_list(store, list);
}

}  // namespace corvanta::services
