#include "shell/service_commands.h"

#include <memory>

#include "services/credentials/credential_commands.h"
#include "services/notifications/notification_records.h"
#include "services/notifications/toast_commands.h"

namespace corvanta::shell {
namespace {

// A body's error text rejects the call; its value resolves it.
template <class T>
void answer(fw::Resolver& resolver, const fw::Result<T>& result) {
  if (!result) return resolver.reject_text(result.error().message);
  resolver.resolve(result.value());
}

void answer(fw::Resolver& resolver, const fw::Status& status) {
  if (!status) return resolver.reject_text(status.error().message);
  resolver.resolve(nullptr);
}

// The store may wait on the keyring (a slow or vanished daemon, an unlock prompt), so a credential
// command's body runs on the credential worker, after the page's earlier credential calls; its answer
// reaches the page through the UI thread. Argument rejections wait their turn as well, so the page sees
// the answers in the order of its calls.
template <class Body>
void in_call_order(fw::Invoke& invoke, const PageServices& services, Body body) {
  auto resolver = std::make_shared<fw::Resolver>(std::move(invoke.resolver));
  services.credential_worker->submit([resolver, &store = services.credentials, body = std::move(body)] {
    try {
      body(store, *resolver);
    } catch (const std::exception& error) {
      resolver->reject_text(error.what());
    } catch (...) {
      resolver->reject_text("command failed");
    }
  });
}

}  // namespace

void run_keychain_list_accounts(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services) {
  in_call_order(invoke, services, [email = args.optional_text("email")](auto& store, fw::Resolver& resolver) {
    if (!email) return resolver.reject_text(email.error().message);
    answer(resolver, services::keychain_list_accounts(store, email.value()));
  });
}

void run_keychain_get_credential(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services) {
  in_call_order(invoke, services, [email = args.text("email")](auto& store, fw::Resolver& resolver) {
    if (!email) return resolver.reject_text(email.error().message);
    auto credential = services::keychain_get_credential(store, email.value());
    if (!credential) return resolver.reject_text(credential.error().message);
    const auto& stored = credential.value();
    resolver.resolve(stored ? nlohmann::json(*stored) : nlohmann::json(nullptr));
  });
}

void run_keychain_save_credential(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services) {
  in_call_order(invoke, services,
                [email = args.text("email"), password = args.text("password")](auto& store, fw::Resolver& resolver) {
                  if (!email) return resolver.reject_text(email.error().message);
                  if (!password) return resolver.reject_text(password.error().message);
                  answer(resolver, services::keychain_save_credential(store, email.value(), password.value()));
                });
}

void run_keychain_delete_credential(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services) {
  in_call_order(invoke, services, [email = args.text("email")](auto& store, fw::Resolver& resolver) {
    if (!email) return resolver.reject_text(email.error().message);
    answer(resolver, services::keychain_delete_credential(store, email.value()));
  });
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
