// Reading a plugin command's named arguments from its payload.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "corvanta/framework/invoke.h"
#include "corvanta/framework/result.h"

namespace corvanta::fw {

// The argument `key`, or null when the payload has none.
const nlohmann::json* find_arg(const Invoke& invoke, const char* key);
// The "invalid args" text, naming the key, the command and why.
Error invalid_arg(std::string_view command, const char* key, const std::string& why);
// The text for a required argument that the payload lacks.
Error missing_arg(std::string_view command, const char* key);

// A required string argument; the error text names the key and the command.
Result<std::string> string_arg(const Invoke& invoke, std::string_view command, const char* key);
// An optional string argument: absent or null gives none.
Result<std::optional<std::string>> optional_string_arg(const Invoke& invoke, std::string_view command,
                                                       const char* key);

}  // namespace corvanta::fw
