/*
 * Builds and runs one generic credential per user name. open_credential_entry checks the user-name
 * and comment limits before it constructs an entry. The constructor fills a record template
 * (target name, comment, user name, persistence) that each operation reuses. set_password copies
 * that template and adds the password as UTF-16LE bytes, while reads and removes address the store
 * by its target name alone. Each store failure code becomes a CredentialError through
 * credential_error_for_code.
 */
#include "services/credentials/credential_entry.h"

#include <variant>

#include "services/credentials/utf16_text.h"

namespace corvanta::services {
namespace {

// Names the client and its version; exactly 17 characters. Never read back.
constexpr std::string_view kCommentPrefix = "corvanta-cred 1.0";
static_assert(kCommentPrefix.size() == 17);

std::string comment_for(std::string_view user) {
  std::string comment(kCommentPrefix);
  comment += " for service '";
  comment += CREDENTIAL_SERVICE;
  comment += "', user '";
  comment += user;
  comment += "'";
  return comment;
}

std::string target_name_for(std::string_view user) {
  std::string target(user);
  target += '.';
  target += CREDENTIAL_SERVICE;
  return target;
}

// Two bytes per UTF-16 code unit, so at most 1280 units fit; a character outside the BMP takes two
// of them.
bool fits_password_limit(const std::u16string& units) { return units.size() * 2 <= kPasswordLimitBytes; }

}  // namespace

CredentialStatus check_password_limit(std::string_view password) {
  if (!fits_password_limit(to_utf16(password))) return too_long_error("password", kPasswordLimitBytes);
  return std::monostate{};
}

CredentialEntry::CredentialEntry(fw::CredentialStore& store, std::string_view user) : store_(&store) {
  description_.flags = 0;
  description_.type = fw::kCredTypeGeneric;
  description_.targetName = to_utf16(target_name_for(user));
  description_.comment = to_utf16(comment_for(user));
  description_.persist = fw::kCredPersistEnterprise;
  description_.targetAlias = u"";
  description_.userName = to_utf16(user);
}

CredentialResult<CredentialEntry> open_credential_entry(fw::CredentialStore& store, std::string_view user) {
  if (user.size() > kUserNameLimitBytes) return too_long_error("user", kUserNameLimitBytes);
  // The comment's fixed text is 61 bytes, so any user of more than 195 bytes already fails here.
  if (comment_for(user).size() > kCommentLimitBytes) return too_long_error("comment", kCommentLimitBytes);
  return CredentialEntry(store, user);
}

CredentialStatus CredentialEntry::set_password(std::string_view password) const {
  const std::u16string units = to_utf16(password);
  if (!fits_password_limit(units)) return too_long_error("password", kPasswordLimitBytes);
  // Each write starts from the unchanged template, so the stored record carries the same name,
  // comment and persistence every time.
  fw::GenericCredential record = description_;
  record.credentialBlob = to_utf16le_bytes(units);
  const auto written = store_->write(record, 0);
  if (const auto* failure = std::get_if<fw::CredentialStoreFailure>(&written)) {
    return credential_error_for_code(failure->code);
  }
  return std::monostate{};
}

CredentialResult<std::string> CredentialEntry::get_password() const {
  auto read = store_->read(description_.targetName, fw::kCredTypeGeneric, 0);
  if (const auto* failure = std::get_if<fw::CredentialStoreFailure>(&read)) {
    return credential_error_for_code(failure->code);
  }
  const auto& blob = std::get<fw::GenericCredential>(read).credentialBlob;
  if (blob.empty()) return std::string();
  auto password = utf16le_bytes_to_utf8(blob);
  if (!password) return bad_encoding_error();
  return std::move(*password);
}

CredentialStatus CredentialEntry::delete_credential() const {
  const auto removed = store_->remove(description_.targetName, fw::kCredTypeGeneric, 0);
  if (const auto* failure = std::get_if<fw::CredentialStoreFailure>(&removed)) {
    return credential_error_for_code(failure->code);
  }
  return std::monostate{};
}

}  // namespace corvanta::services
