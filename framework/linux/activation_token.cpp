/*
 * A scope swaps its token into one process-wide string and puts the previous token back when it
 * ends, so nested scopes unwind in reverse order.
 */
#include "activation_token.h"

#include <utility>

namespace corvanta::linux_platform {
namespace {

std::string& current() {
  static std::string token;
  return token;
}

}  // namespace

ActivationTokenScope::ActivationTokenScope(std::string token) : outer_(std::exchange(current(), std::move(token))) {}

ActivationTokenScope::~ActivationTokenScope() { current() = std::move(outer_); }

const std::string& current_activation_token() { return current(); }

}  // namespace corvanta::linux_platform
