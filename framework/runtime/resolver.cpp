#include "corvanta/framework/invoke.h"

namespace corvanta::fw {

std::string to_compact_json(const nlohmann::json& value) {
  // Invalid UTF-8 cannot arrive from a parsed page call; replacing keeps a native text from throwing.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Resolver::resolve(const nlohmann::json& value) { answer(true, value); }

void Resolver::reject(const nlohmann::json& error) { answer(false, error); }

void Resolver::answer(bool ok, const nlohmann::json& value) {
  if (!reply_) return;
  auto reply = std::move(reply_);
  reply_ = nullptr;
  reply(ok, to_compact_json(value));
}

}  // namespace corvanta::fw
