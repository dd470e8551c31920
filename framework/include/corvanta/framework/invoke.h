// A page's call of a named command, and the one-time channel that answers it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "corvanta/framework/access.h"
#include "corvanta/framework/app_handle.h"

namespace corvanta::fw {

class WebView;

// The call's arguments: a JSON value (normally an object of named arguments) or a raw byte body.
using Payload = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

// Hands an answer to the page: ok with a JSON text resolves the call, not ok with a JSON text rejects it.
using ReplyFn = std::function<void(bool ok, std::string json_text)>;

// Answers a call exactly once; later answers are ignored. A command answers later by moving the
// resolver out of its Invoke (the moved-from one counts as answered); for a page's call the answer may
// then come from any thread and reaches the page through the UI thread.
class Resolver {
 public:
  explicit Resolver(ReplyFn reply) : reply_(std::move(reply)) {}
  Resolver(Resolver&& other) noexcept : reply_(std::exchange(other.reply_, nullptr)) {}
  Resolver& operator=(Resolver&& other) noexcept {
    reply_ = std::exchange(other.reply_, nullptr);
    return *this;
  }

  void resolve(const nlohmann::json& value);
  void reject(const nlohmann::json& error);
  void reject_text(const std::string& text) { reject(nlohmann::json(text)); }
  bool answered() const { return !reply_; }

 private:
  void answer(bool ok, const nlohmann::json& value);
  ReplyFn reply_;
};

// Compact JSON text: no blanks, non-ASCII written as is, controls as \b \t \n \f \r or \u00xx.
std::string to_compact_json(const nlohmann::json& value);

struct Invoke {
  std::string command;
  Payload payload;
  std::shared_ptr<WebView> webview;
  AppHandle app;
  Resolver resolver;
  std::vector<const CommandGrant*> grants;
};

}  // namespace corvanta::fw
