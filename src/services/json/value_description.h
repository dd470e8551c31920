// How a JSON value found in the wrong place is written inside "invalid type" texts: the dispatcher's
// argument checks, the notification decoders and the account-index reader share these words.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace corvanta::services {

// "null", "boolean `true`", "integer `5`", "floating point `1.5`", "string \"x\"", "sequence" or "map".
std::string describe_json_value(const nlohmann::json& value);

}  // namespace corvanta::services
