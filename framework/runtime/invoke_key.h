// The framework's invoke key: random per process, handed to pages only inside the page API script.
#pragma once

#include <string>
#include <string_view>

namespace corvanta::fw {

inline constexpr std::string_view kInvokeKeyPlaceholder = "__CORVANTA_INVOKE_KEY__";

std::string make_invoke_key();

// The script with every placeholder replaced by the key.
std::string with_invoke_key(std::string_view script, const std::string& key);

}  // namespace corvanta::fw
