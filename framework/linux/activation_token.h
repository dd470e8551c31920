// The activation token that the desktop hands over with a person's action: a StatusNotifierItem host
// calls ProvideXdgActivationToken just before Activate. A Wayland compositor that prevents focus stealing
// (KWin) moves the focus only to a window presented with such a token, so the window that the action
// focuses presents itself with it. It lives while the action is handled. UI thread only.
#pragma once

#include <string>

namespace corvanta::linux_platform {

class ActivationTokenScope {
 public:
  explicit ActivationTokenScope(std::string token);
  ~ActivationTokenScope();
  ActivationTokenScope(const ActivationTokenScope&) = delete;
  ActivationTokenScope& operator=(const ActivationTokenScope&) = delete;

 private:
  std::string outer_;
};

// The token of the action being handled; empty when there is none.
const std::string& current_activation_token();

}  // namespace corvanta::linux_platform
