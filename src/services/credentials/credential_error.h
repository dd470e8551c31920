// Errors of the credential-store client: their kinds and the texts that reach the page unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace corvanta::services {

enum class CredentialErrorKind { missing_entry, no_access, platform_failure, bad_encoding, too_long };

struct CredentialError {
  CredentialErrorKind kind;
  std::string text;
};

// A failure code of the store as an error: 1168 is a missing entry, 1312 no access, any other code a
// platform failure that names the code.
CredentialError credential_error_for_code(std::uint32_t code);
// "Attribute '<name>' is longer than platform limit of <limit> chars".
CredentialError too_long_error(std::string_view name, std::uint32_t limit);
// A stored password blob of odd size or with an unpaired surrogate.
CredentialError bad_encoding_error();

// "Windows ERROR_..." for the codes that have a name, else "Windows error code <n>".
std::string windows_code_text(std::uint32_t code);

template <class T>
class [[nodiscard]] CredentialResult {
 public:
  CredentialResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  CredentialResult(CredentialError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const CredentialError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, CredentialError> state_;
};

using CredentialStatus = CredentialResult<std::monostate>;

}  // namespace corvanta::services
