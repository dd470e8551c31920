/*
 * Reads named arguments from a page call's JSON payload and builds the error texts for missing or
 * mistyped ones; each string reader calls find_arg, then returns the value or an Error naming key
 * and command.
 */
#include "plugin_args.h"

namespace corvanta::fw {

// Null when the payload holds no JSON, when the JSON is not an object, or when the key is absent;
// the pointer points into invoke.payload.
const nlohmann::json* find_arg(const Invoke& invoke, const char* key) {
  const auto* json = std::get_if<nlohmann::json>(&invoke.payload);
  if (!json || !json->is_object()) return nullptr;
  auto found = json->find(key);
  return found == json->end() ? nullptr : &*found;
}

Error invalid_arg(std::string_view command, const char* key, const std::string& why) {
  return Error{"invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + why};
}

Error missing_arg(std::string_view command, const char* key) {
  // For command open_url and key url this gives: invalid args `url` for command `open_url`:
  // command open_url missing required key url.
  return invalid_arg(command, key, "command " + std::string(command) + " missing required key " + key);
}

Result<std::string> string_arg(const Invoke& invoke, std::string_view command, const char* key) {
  const auto* value = find_arg(invoke, key);
  if (!value) return missing_arg(command, key);
  if (!value->is_string()) return invalid_arg(command, key, "expected a string");
  return value->get<std::string>();
}

Result<std::optional<std::string>> optional_string_arg(const Invoke& invoke, std::string_view command,
                                                       const char* key) {
  const auto* value = find_arg(invoke, key);
  if (!value || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return invalid_arg(command, key, "expected a string");
  return std::optional<std::string>(value->get<std::string>());
}

}  // namespace corvanta::fw
