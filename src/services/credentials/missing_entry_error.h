// Whether an error text of the credential-store client means that the entry does not exist.
#pragma once

#include <string_view>

namespace corvanta::services {

// True when the text means that the entry does not exist. Every store failure (missing entry, no
// access, platform failure) counts, because all their texts mention "secure storage".
bool is_missing_entry_error(std::string_view text);

}  // namespace corvanta::services
