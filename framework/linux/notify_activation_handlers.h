// The activation handlers of one toast, shared by the toast and its shown notifications.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "corvanta/framework/toast_platform.h"

namespace corvanta::linux_platform {

class ToastActivationHandlers {
 public:
  void add(fw::ToastActivated handler) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(handler));
  }

  // Runs every handler, outside the lock so that a handler may add another; a throwing handler does not
  // stop the others.
  void run(const std::optional<std::string>& arguments) const {
    std::vector<fw::ToastActivated> handlers;
    {
      std::lock_guard lock(mutex_);
      handlers = handlers_;
    }
    for (const auto& handler : handlers) {
      try {
        handler(arguments);
      } catch (...) {
      }
    }
  }

 private:
  mutable std::mutex mutex_;
  std::vector<fw::ToastActivated> handlers_;
};

}  // namespace corvanta::linux_platform
