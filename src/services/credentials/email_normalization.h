// E-mail normalisation: the user name under which an e-mail's password is stored.
#pragma once

#include <string>
#include <string_view>

namespace corvanta::services {

// The Unicode default full lower-case mapping (one character may become several; capital sigma becomes
// final sigma at the end of a word), with no language-specific mappings.
std::string full_lowercase(std::string_view text);

// Trims every White_Space character from both ends, then applies full_lowercase. Idempotent; the result
// is not checked to be an address, and an empty result means that no e-mail was given.
std::string normalize_email(std::string_view email);

}  // namespace corvanta::services
