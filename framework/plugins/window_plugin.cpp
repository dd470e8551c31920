/*
 * Exposes window commands to pages as the plugin named window; each call acts on the calling
 * webview's window and answers through its resolver.
 */
#include <string_view>

#include "corvanta/framework/plugins.h"
#include "corvanta/framework/window.h"

namespace corvanta::fw {
namespace {

// Maps a Status to the page's answer: success resolves with null, and failure rejects with the
// error message.
void answer(Resolver& resolver, const Status& status) {
  if (status) {
    resolver.resolve(nullptr);
  } else {
    resolver.reject_text(status.error().message);
  }
}

class WindowPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "window"; }

  bool handle(std::string_view command, Invoke& invoke) override {
    // The window is checked before the command, so even an unknown command from a webview whose
    // window is gone is rejected with window not found rather than returning false.
    auto window = invoke.webview->window();
    if (!window) {
      invoke.resolver.reject_text("window not found");
      return true;
    }
    if (command == "is_maximized") {
      auto maximized = window->is_maximized();
      if (maximized) {
        invoke.resolver.resolve(maximized.value());
      } else {
        invoke.resolver.reject_text(maximized.error().message);
      }
    } else if (command == "maximize") {
      answer(invoke.resolver, window->maximize());
    } else if (command == "unmaximize") {
      answer(invoke.resolver, window->unmaximize());
    } else if (command == "minimize") {
      answer(invoke.resolver, window->minimize());
    } else if (command == "hide") {
      answer(invoke.resolver, window->hide());
    } else if (command == "start_dragging") {
      answer(invoke.resolver, window->start_dragging());
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> make_window_plugin() { return std::make_unique<WindowPlugin>(); }

}  // namespace corvanta::fw
