// Takes a command's arguments out of the page call by key, with the page's rejection texts.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "corvanta/framework/invoke.h"
#include "corvanta/framework/result.h"

namespace corvanta::shell {

// "invalid args `" + key + "` for command `" + command + "`: " + inner.
std::string invalid_args(std::string_view key, std::string_view command, std::string_view inner);

class CommandArgs {
 public:
  explicit CommandArgs(const fw::Invoke& invoke) : invoke_(invoke) {}

  // The member under `key`; missing (or a bytes payload) fails with the wrapped text.
  fw::Result<const nlohmann::json*> required(const char* key) const;
  // The member under `key`, or null when absent; a bytes payload fails.
  fw::Result<const nlohmann::json*> optional(const char* key) const;

  fw::Result<std::string> text(const char* key, const char* expected = "a string") const;
  fw::Result<std::optional<std::string>> optional_text(const char* key) const;
  fw::Result<bool> flag(const char* key) const;

  // A decoded record; the decoder's failure text becomes the inner text.
  template <class Decode>
  auto record(const char* key, Decode decode) const -> decltype(decode(std::declval<const nlohmann::json&>()));

  // A shared value registered with the application.
  template <class T>
  fw::Result<std::shared_ptr<T>> state(const char* key) const {
    if (auto value = invoke_.app.state<T>()) return value;
    return fw::Error{state_not_managed(key)};
  }

  fw::Error wrong_type(const char* key, const nlohmann::json& found, const char* expected) const;

 private:
  std::string state_not_managed(const char* key) const;
  const fw::Invoke& invoke_;
};

template <class Decode>
auto CommandArgs::record(const char* key, Decode decode) const
    -> decltype(decode(std::declval<const nlohmann::json&>())) {
  auto value = required(key);
  if (!value) return value.error();
  auto decoded = decode(*value.value());
  if (!decoded) return fw::Error{invalid_args(key, invoke_.command, decoded.error().message)};
  return decoded;
}

}  // namespace corvanta::shell
