/*
 * Receives page calls on one web view and passes each to the sink as an IpcMessage. The user
 * message's string parameter is parsed as a JSON envelope with a string "cmd", an optional
 * "payload" and an optional string "key". A shared PendingCall holds the message, and the reply
 * closure in the IpcMessage keeps it, so the sink can answer after receive returns. Envelopes that
 * are not well formed are answered at once with ok false. Every answer goes back as a reply user
 * message whose text ipc_answer_text builds.
 */
#include "gtk_ipc_bridge.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "gtk_callback_guard.h"

namespace corvanta::linux_platform {
namespace {

// Holds the call's message until the runtime answers; answers at most once.
class PendingCall {
 public:
  explicit PendingCall(WebKitUserMessage* message) : message_(ref_object(message)) {}

  // The first answer sends the reply and then drops the message reference, so any later call finds
  // message_ empty and returns without sending.
  void answer(bool ok, const std::string& json_text) {
    if (!message_) return;
    const std::string text = ipc_answer_text(ok, json_text);
    webkit_user_message_send_reply(message_.get(), webkit_user_message_new(kIpcMessage, g_variant_new_string(text.c_str())));
    message_.reset();
  }

 private:
  GObjectPtr<WebKitUserMessage> message_;
};

}  // namespace

std::string ipc_answer_text(bool ok, const std::string& json_text) {
  // json_text is pasted in verbatim and must already be valid JSON. For example, answer(true,
  // "42") gives {"ok":true,"value":42}, and fail's dumped "\"invalid page call\"" becomes a quoted
  // string value.
  return std::string(ok ? "{\"ok\":true,\"value\":" : "{\"ok\":false,\"value\":") + json_text + "}";
}

IpcBridge::IpcBridge(WebKitWebView* view, Sink sink)
    : sink_(std::move(sink)),
      message_signal_(view, "user-message-received", G_CALLBACK(&IpcBridge::on_message), this) {}

gboolean IpcBridge::on_message(WebKitWebView*, WebKitUserMessage* message, gpointer self) noexcept {
  // Messages with another name return FALSE so that other handlers still see them. Ours are
  // claimed with TRUE whatever receive does.
  if (g_strcmp0(webkit_user_message_get_name(message), kIpcMessage) != 0) return FALSE;
  guarded("page call", [&] { static_cast<IpcBridge*>(self)->receive(message); });
  return TRUE;
}

void IpcBridge::receive(WebKitUserMessage* message) {
  // Shared because the reply closure, which the sink may keep, must hold the message until it
  // answers.
  auto pending = std::make_shared<PendingCall>(message);
  auto fail = [&](const char* why) { pending->answer(false, nlohmann::json(why).dump()); };
  GVariant* text = webkit_user_message_get_parameters(message);
  if (!text || !g_variant_is_of_type(text, G_VARIANT_TYPE_STRING)) return fail("invalid page call");
  // Parsing without exceptions yields a discarded value on bad text, which is not an object and so
  // fails the next check.
  auto envelope = nlohmann::json::parse(g_variant_get_string(text, nullptr), nullptr, false);
  if (!envelope.is_object()) return fail("invalid page call");
  auto command = envelope.find("cmd");
  if (command == envelope.end() || !command->is_string()) return fail("invalid page call");
  auto key = envelope.find("key");

  fw::IpcMessage call;
  call.command = std::move(command->get_ref<std::string&>());
  // A missing payload becomes an empty object, while a present one is taken as any JSON type,
  // including null.
  if (auto payload = envelope.find("payload"); payload != envelope.end()) call.payload = std::move(*payload);
  else call.payload = nlohmann::json::object();
  // A key that is absent or not a string leaves invoke_key unset instead of failing the call.
  if (key != envelope.end() && key->is_string()) call.invoke_key = std::move(key->get_ref<std::string&>());
  call.reply = [pending](bool ok, std::string json_text) { pending->answer(ok, json_text); };
  sink_(std::move(call));
}

}  // namespace corvanta::linux_platform
