/*
 * Routes each page call by its command name to one of nine handlers, which read their arguments
 * through CommandArgs and answer through the call's resolver. A missing or malformed argument
 * rejects the call with that argument error's own text. The three handlers here touch only the
 * greeting and the two shared values; the credential and notification rows live in
 * service_commands. make_command_handler binds a copy of PageServices into the framework's invoke
 * handler, which calls dispatch_command for every call.
 */
#include "shell/dispatch.h"

#include <array>
#include <string_view>

#include "shell/command_args.h"
#include "shell/service_commands.h"
#include "shell/shared_state.h"

namespace corvanta::shell {
namespace {

void answer_null(fw::Invoke& invoke) { invoke.resolver.resolve(nullptr); }

void run_greet(fw::Invoke& invoke, const CommandArgs& args, const PageServices&) {
  auto name = args.text("name", "a borrowed string");
  if (!name) return invoke.resolver.reject_text(name.error().message);
  invoke.resolver.resolve(greeting(name.value()));
}

// Both arguments are checked before the item is touched, so a bad "admin" argument leaves the menu
// as it was; the call resolves null whatever set_enabled returns.
void run_set_admin_enabled(fw::Invoke& invoke, const CommandArgs& args, const PageServices&) {
  auto enabled = args.flag("enabled");
  if (!enabled) return invoke.resolver.reject_text(enabled.error().message);
  auto admin = args.state<AdminMenuState>("admin");
  if (!admin) return invoke.resolver.reject_text(admin.error().message);
  (void)admin.value()->item.set_enabled(enabled.value());
  answer_null(invoke);
}

void run_set_main_visibility(fw::Invoke& invoke, const CommandArgs& args, const PageServices&) {
  auto visible = args.flag("visible");
  if (!visible) return invoke.resolver.reject_text(visible.error().message);
  auto visibility = args.state<MainVisibilityState>("visibility");
  if (!visibility) return invoke.resolver.reject_text(visibility.error().message);
  // Only the flag that the tray toggle reads changes; the window itself is neither shown nor
  // hidden here.
  visibility.value()->visible.store(visible.value());
  answer_null(invoke);
}

struct CommandEntry {
  std::string_view name;
  void (*run)(fw::Invoke&, const CommandArgs&, const PageServices&);
};

// The 9 must match the number of rows. Lookup is linear, so the first row whose name is equal
// wins.
constexpr std::array<CommandEntry, 9> kCommands{{
    {"greet", run_greet},
    {"tauri_push_notification", run_tauri_push_notification},
    {"handle_notification_action", run_handle_notification_action},
    {"set_admin_enabled", run_set_admin_enabled},
    {"set_main_visibility", run_set_main_visibility},
    {"keychain_list_accounts", run_keychain_list_accounts},
    {"keychain_get_credential", run_keychain_get_credential},
    {"keychain_save_credential", run_keychain_save_credential},
    {"keychain_delete_credential", run_keychain_delete_credential},
}};

}  // namespace

// With name Ada: "Hello, Ada! This greeting comes from the native side."
std::string greeting(const std::string& name) { return "Hello, " + name + "! This greeting comes from the native side."; }

bool dispatch_command(fw::Invoke& invoke, const PageServices& services) {
  for (const auto& entry : kCommands) {
    // The match is exact and case-sensitive. true only means a row took the call; the credential
    // rows answer later, on the worker.
    if (entry.name == invoke.command) {
      entry.run(invoke, CommandArgs(invoke), services);
      return true;
    }
  }
  return false;
}

bool dispatch_command_once(fw::Invoke& invoke, const PageServices& services) {
  return dispatch_command(invoke, services);
}

fw::InvokeHandler make_command_handler(PageServices services) {
  // The copied PageServices keeps references to the store and the toast platform, which must
  // outlive the handler. Every call shares the one credential worker.
  return [services](fw::Invoke& invoke) { return dispatch_command_once(invoke, services); };
}

}  // namespace corvanta::shell
