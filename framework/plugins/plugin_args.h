// Reading a plugin command's named arguments from its payload.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "corvanta/framework/invoke.h"
#include "corvanta/framework/result.h"

namespace corvanta::fw {

// A required string argument; the error text names the key and the command.
Result<std::string> string_arg(const Invoke& invoke, std::string_view command, const char* key);
// An optional string argument: absent or null gives none.
Result<std::optional<std::string>> optional_string_arg(const Invoke& invoke, std::string_view command,
                                                       const char* key);

}  // namespace corvanta::fw
