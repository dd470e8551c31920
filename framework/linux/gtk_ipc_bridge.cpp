#include "gtk_ipc_bridge.h"

#include <nlohmann/json.hpp>

#include "corvanta/page_api.h"
#include "gtk_callback_guard.h"

namespace corvanta::linux_platform {
namespace {

void add_script(WebKitUserContentManager* manager, const std::string& source, const char* world) {
  WebKitUserScriptPtr script(
      world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
}

// Holds the script message's reply until the runtime answers; answers at most once. Unanswered, the
// reply is parked rather than released (it may go away on any thread).
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context, std::weak_ptr<IpcBridge::ParkedReplies> parking)
      : reply_(webkit_script_message_reply_ref(reply)), context_(ref_object(context)), parking_(std::move(parking)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    if (!reply_) return;
    if (auto parking = parking_.lock()) parking->park(std::move(reply_));
  }

  void answer(bool ok, const std::string& json_text) {
    if (!reply_) return;
    GObjectPtr<JSCValue> value(jsc_value_new_string(context_.get(), ipc_answer_text(ok, json_text).c_str()));
    webkit_script_message_reply_return_value(reply_.get(), value.get());
    reply_.reset();
  }

 private:
  WebKitScriptMessageReplyPtr reply_;
  GObjectPtr<JSCContext> context_;
  std::weak_ptr<IpcBridge::ParkedReplies> parking_;
};

}  // namespace

std::string ipc_answer_text(bool ok, const std::string& json_text) {
  return std::string(ok ? "{\"ok\":true,\"value\":" : "{\"ok\":false,\"value\":") + json_text + "}";
}

IpcBridge::IpcBridge(const std::vector<std::string>& start_scripts, Sink sink)
    : manager_(webkit_user_content_manager_new()), sink_(std::move(sink)) {
  // WebKit does not order start-up scripts across worlds: the page world keeps calls made before the
  // bridge listens and sends them again when it reports that it does.
  add_script(manager_.get(), std::string(fw::page_api::linux_ipc_bridge_script), kIpcWorld);
  add_script(manager_.get(), std::string(fw::page_api::linux_ipc_bridge_ready_script), kIpcWorld);
  add_script(manager_.get(), std::string(fw::page_api::linux_ipc_early_calls_script), nullptr);
  for (const auto& script : start_scripts) add_script(manager_.get(), script, nullptr);
  message_signal_ = SignalConnection(manager_.get(), "script-message-with-reply-received::corvanta",
                                     G_CALLBACK(&IpcBridge::on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager_.get(), kIpcHandler, kIpcWorld);
}

void IpcBridge::ParkedReplies::park(WebKitScriptMessageReplyPtr reply) {
  WebKitScriptMessageReplyPtr oldest;
  std::lock_guard lock(mutex_);
  if (replies_.size() >= kBound) {
    oldest = std::move(replies_.front());
    replies_.pop_front();
  }
  replies_.push_back(std::move(reply));
}

void IpcBridge::ParkedReplies::release_all() {
  std::deque<WebKitScriptMessageReplyPtr> released;
  std::lock_guard lock(mutex_);
  released.swap(replies_);
}

void IpcBridge::page_replaced() { parked_->release_all(); }

IpcBridge::~IpcBridge() {
  message_signal_.disconnect();
  webkit_user_content_manager_unregister_script_message_handler_in_world(manager_.get(), kIpcHandler, kIpcWorld);
}

gboolean IpcBridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self) noexcept {
  guarded("page call", [&] { static_cast<IpcBridge*>(self)->receive(value, reply); });
  return TRUE;
}

void IpcBridge::receive(JSCValue* value, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value), parked_);
  auto fail = [&](const char* why) { pending->answer(false, nlohmann::json(why).dump()); };
  if (!jsc_value_is_string(value)) return fail("invalid page call");
  GCharPtr text(jsc_value_to_string(value));
  auto envelope = nlohmann::json::parse(text.get(), nullptr, false);
  if (!envelope.is_object()) return fail("invalid page call");
  auto command = envelope.find("cmd");
  if (command == envelope.end() || !command->is_string()) return fail("invalid page call");
  auto key = envelope.find("key");

  fw::IpcMessage message;
  message.command = command->get<std::string>();
  if (auto payload = envelope.find("payload"); payload != envelope.end()) message.payload = std::move(*payload);
  else message.payload = nlohmann::json::object();
  message.invoke_key = key != envelope.end() && key->is_string() ? key->get<std::string>() : std::string();
  message.reply = [pending](bool ok, std::string json_text) { pending->answer(ok, json_text); };
  sink_(std::move(message));
}

}  // namespace corvanta::linux_platform
