/*
 * Extracts named arguments from a command invocation and gives uniform error texts. optional finds
 * the member, and required turns its absence into a missing-key error. text, optional_text, flag
 * and record build on required or optional and add a type check or decoding. wrong_type and
 * invalid_args wrap the inner text with the key and the command name.
 */
#include "shell/command_args.h"

#include "services/json/value_description.h"

namespace corvanta::shell {

// For example, key "payload", command "cmd" and inner "missing field `title`" give "invalid args
// `payload` for command `cmd`: missing field `title`".
std::string invalid_args(std::string_view key, std::string_view command, std::string_view inner) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(inner);
  return text;
}

fw::Result<const nlohmann::json*> CommandArgs::optional(const char* key) const {
  const std::string& command = invoke_.command;
  const auto* json = std::get_if<nlohmann::json>(&invoke_.payload);
  // A bytes payload is an error even for an optional key.
  if (!json) {
    return fw::Error{invalid_args(key, command,
                                  "command " + command + " expected a value for key " + key +
                                      " but the IPC call used a bytes payload")};
  }
  // A JSON payload that is not an object, such as an array or null, counts as having no members.
  // optional then gives null, and required reports the key as missing.
  if (!json->is_object()) return static_cast<const nlohmann::json*>(nullptr);
  auto found = json->find(key);
  return found == json->end() ? nullptr : &*found;
}

fw::Result<const nlohmann::json*> CommandArgs::required(const char* key) const {
  auto value = optional(key);
  // Only a successful lookup that found nothing becomes the missing-key error; a bytes-payload
  // error passes through unchanged.
  if (value && !value.value()) {
    const std::string& command = invoke_.command;
    return fw::Error{invalid_args(key, command, "command " + command + " missing required key " + key)};
  }
  return value;
}

fw::Error CommandArgs::wrong_type(const char* key, const nlohmann::json& found, const char* expected) const {
  return fw::Error{invalid_args(
      key, invoke_.command, "invalid type: " + services::describe_json_value(found) + ", expected " + expected)};
}

fw::Result<std::string> CommandArgs::text(const char* key, const char* expected) const {
  auto value = required(key);
  if (!value) return value.error();
  // The expected text lets callers name the wanted type in the message; it defaults to "a string".
  if (!value.value()->is_string()) return wrong_type(key, *value.value(), expected);
  return value.value()->get<std::string>();
}

fw::Result<std::optional<std::string>> CommandArgs::optional_text(const char* key) const {
  auto value = optional(key);
  if (!value) return value.error();
  const nlohmann::json* member = value.value();
  // An absent key and a null value both give an empty optional, whereas text requires the key to
  // be present.
  if (!member || member->is_null()) return std::optional<std::string>();
  if (!member->is_string()) return wrong_type(key, *member, "a string");
  return std::optional<std::string>(member->get<std::string>());
}

fw::Result<bool> CommandArgs::flag(const char* key) const {
  auto value = required(key);
  if (!value) return value.error();
  if (!value.value()->is_boolean()) return wrong_type(key, *value.value(), "a boolean");
  return value.value()->get<bool>();
}

std::string CommandArgs::state_not_managed(const char* key) const {
  // The key appears only in the message; the lookup depends on T alone.
  return "state not managed for field `" + std::string(key) + "` on command `" + invoke_.command +
         "`. You must call `.manage()` before using this command";
}

}  // namespace corvanta::shell
