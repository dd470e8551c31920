#include "shell/service_commands.h"

#include <memory>

#include "services/credentials/credential_commands.h"
#include "services/notifications/notification_records.h"
#include "services/notifications/toast_commands.h"

namespace corvanta::shell {
namespace {

// A body's error text rejects the call; its value resolves it.
template <class T>
void answer(fw::Invoke& invoke, const fw::Result<T>& result) {
  if (!result) return invoke.resolver.reject_text(result.error().message);
  invoke.resolver.resolve(result.value());
}

void answer(fw::Invoke& invoke, const fw::Status& status) {
  if (!status) return invoke.resolver.reject_text(status.error().message);
  invoke.resolver.resolve(nullptr);
}

}  // namespace

void run_keychain_list_accounts(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services) {
  auto email = args.optional_text("email");
  if (!email) return invoke.resolver.reject_text(email.error().message);
  answer(invoke, services::keychain_list_accounts(services.credentials, email.value()));
}

void run_keychain_get_credential(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services) {
  auto email = args.text("email");
  if (!email) return invoke.resolver.reject_text(email.error().message);
  auto credential = services::keychain_get_credential(services.credentials, email.value());
  if (!credential) return invoke.resolver.reject_text(credential.error().message);
  const auto& stored = credential.value();
  invoke.resolver.resolve(stored ? nlohmann::json(*stored) : nlohmann::json(nullptr));
}

void run_keychain_save_credential(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services) {
  auto email = args.text("email");
  if (!email) return invoke.resolver.reject_text(email.error().message);
  auto password = args.text("password");
  if (!password) return invoke.resolver.reject_text(password.error().message);
  answer(invoke, services::keychain_save_credential(services.credentials, email.value(), password.value()));
}

void run_keychain_delete_credential(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services) {
  auto email = args.text("email");
  if (!email) return invoke.resolver.reject_text(email.error().message);
  answer(invoke, services::keychain_delete_credential(services.credentials, email.value()));
}

// The application handle always comes from the framework, never from the payload.
void run_tauri_push_notification(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services) {
  auto payload = args.record("payload", services::decode_notification_payload);
  if (!payload) return invoke.resolver.reject_text(payload.error().message);
  // Answered once the toast display has finished; the UI thread runs on while a server takes its time.
  auto resolver = std::make_shared<fw::Resolver>(std::move(invoke.resolver));
  services::tauri_push_notification(payload.value(), invoke.app, services.toasts,
                                    [resolver] { resolver->resolve(nullptr); });
}

void run_handle_notification_action(fw::Invoke& invoke, const CommandArgs& args, const PageServices&) {
  auto data = args.record("data", services::decode_action_data);
  if (!data) return invoke.resolver.reject_text(data.error().message);
  services::handle_notification_action(data.value(), invoke.app);
  invoke.resolver.resolve(nullptr);
}

}  // namespace corvanta::shell
