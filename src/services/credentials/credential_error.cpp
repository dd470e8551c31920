/*
 * Maps store failure codes and local checks to CredentialError values whose texts go to the page;
 * every text built from a store code contains "secure storage", which is what
 * is_missing_entry_error keys on.
 */
#include "services/credentials/credential_error.h"

#include "corvanta/framework/credential_store.h"

namespace corvanta::services {

std::string windows_code_text(std::uint32_t code) {
  switch (code) {
    case fw::win32_error::invalid_parameter: return "Windows ERROR_INVALID_PARAMETER";
    case fw::win32_error::invalid_flags: return "Windows ERROR_INVALID_FLAGS";
    case fw::win32_error::no_such_logon_session: return "Windows ERROR_NO_SUCH_LOGON_SESSION";
    case fw::win32_error::bad_username: return "Windows ERROR_BAD_USERNAME";
    // Unnamed codes keep their number, e.g. 5 becomes "Windows error code 5".
    default: return "Windows error code " + std::to_string(code);
  }
}

CredentialError credential_error_for_code(std::uint32_t code) {
  switch (code) {
    case fw::win32_error::not_found:
      return {CredentialErrorKind::missing_entry, "No matching entry found in secure storage"};
    case fw::win32_error::no_such_logon_session:
      return {CredentialErrorKind::no_access, "Couldn't access platform secure storage: " + windows_code_text(code)};
    default:
      return {CredentialErrorKind::platform_failure, "Platform secure storage failure: " + windows_code_text(code)};
  }
}

// The limit is printed as given, e.g. ("password", 2560) gives "Attribute 'password' is longer
// than platform limit of 2560 chars".
CredentialError too_long_error(std::string_view name, std::uint32_t limit) {
  std::string text = "Attribute '";
  text += name;
  text += "' is longer than platform limit of ";
  text += std::to_string(limit);
  text += " chars";
  return {CredentialErrorKind::too_long, std::move(text)};
}

CredentialError bad_encoding_error() { return {CredentialErrorKind::bad_encoding, "Password cannot be UTF-8 encoded"}; }

}  // namespace corvanta::services
