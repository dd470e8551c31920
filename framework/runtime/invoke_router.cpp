/*
 * Takes one page IPC message to its answer. The access rules decide whether the message is
 * dropped, refused or admitted. An admitted call then goes to a plugin by name or to the app's
 * command handler, and exceptions or a missing answer become rejections.
 */
#include "invoke_router.h"

#include <exception>
#include <iostream>
#include <string_view>

#include "app_state.h"
#include "ui_thread_reply.h"

namespace corvanta::fw {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

std::string not_found(std::string_view command) { return "Command " + std::string(command) + " not found"; }

// "plugin:" + name + "|" + command [+ "|" ...]: the plugin sees only the command part.
void route_to_plugin(AppState& app, Invoke& invoke) {
  std::string_view rest = std::string_view(invoke.command).substr(kPluginPrefix.size());
  const auto bar = rest.find('|');
  const std::string_view name = rest.substr(0, bar);
  // Example: plugin:window|maximize|x gives name window and command maximize, while plugin:window
  // with no bar gives an empty command.
  std::string_view part = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  part = part.substr(0, part.find('|'));
  for (const auto& plugin : app.plugins) {
    if (plugin->name() == name) {
      if (!plugin->handle(part, invoke)) invoke.resolver.reject_text(not_found(part));
      return;
    }
  }
  invoke.resolver.reject_text(not_found(part));
}

}  // namespace

void route_page_call(AppState& app, const std::shared_ptr<WebView>& webview, IpcMessage message) {
  auto window = webview->window();
  // With no live native window there is no page URL to check, and the message is dropped
  // unanswered.
  if (!window || !window->native()) return;
  const std::string page_url = window->native()->url();
  const CallInfo call{message.command, message.invoke_key, window->label(), webview->label(), page_url};
  AccessVerdict verdict = app.access.check(call);
  switch (verdict.kind) {
    case AccessVerdict::Kind::Drop:
      // A dropped call is only logged and never answered; a refused call gets a rejection carrying
      // the verdict text as JSON.
      std::cerr << verdict.text << std::endl;
      return;
    case AccessVerdict::Kind::Refuse:
      message.reply(false, to_compact_json(verdict.text));
      return;
    case AccessVerdict::Kind::Admit:
      break;
  }
  Invoke invoke{std::move(message.command), std::move(message.payload), webview, app.handle(),
                Resolver(answered_on_ui_thread(app.loop(), std::move(message.reply))), std::move(verdict.grants)};
  try {
    if (invoke.command.starts_with(kPluginPrefix)) {
      route_to_plugin(app, invoke);
    } else if (!app.invoke_handler || !app.invoke_handler(invoke)) {
      invoke.resolver.reject_text(not_found(invoke.command));
    }
  } catch (const std::exception& error) {
    invoke.resolver.reject_text(error.what());
  } catch (...) {
    invoke.resolver.reject_text("command failed");
  }
  if (!invoke.resolver.answered()) invoke.resolver.reject_text("Command " + invoke.command + " was not answered");
}

}  // namespace corvanta::fw
