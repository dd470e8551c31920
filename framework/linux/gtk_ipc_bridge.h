// The page-to-native channel of one web view: its own user-content manager, the start-up scripts in the
// page world, and the message handler with reply in the isolated world "corvanta", reached only through
// the top frame's bridge script, so no iframe can post to it.
#pragma once

#include <webkit2/webkit2.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "corvanta/framework/platform.h"
#include "gtk_owners.h"

namespace corvanta::linux_platform {

inline constexpr char kIpcWorld[] = "corvanta";
inline constexpr char kIpcHandler[] = "corvanta";

class IpcBridge {
 public:
  using Sink = std::function<void(fw::IpcMessage)>;

  IpcBridge(const std::vector<std::string>& start_scripts, Sink sink);
  ~IpcBridge();
  IpcBridge(const IpcBridge&) = delete;
  IpcBridge& operator=(const IpcBridge&) = delete;

  WebKitUserContentManager* content_manager() const { return manager_.get(); }

  // The page that made the unanswered calls is gone: their replies may go now.
  void page_replaced();

  // WebKit rejects a call whose reply object goes away unanswered, but a call the framework drops must
  // stay pending in the page. Dropped replies wait here until their page is replaced; past the bound
  // the oldest goes (and is rejected), so a page cannot grow this without limit.
  class ParkedReplies {
   public:
    static constexpr std::size_t kBound = 1024;
    void park(WebKitScriptMessageReplyPtr reply);
    void release_all();

   private:
    std::mutex mutex_;
    std::deque<WebKitScriptMessageReplyPtr> replies_;
  };

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self) noexcept;
  void receive(JSCValue* value, WebKitScriptMessageReply* reply);

  GObjectPtr<WebKitUserContentManager> manager_;
  Sink sink_;
  std::shared_ptr<ParkedReplies> parked_ = std::make_shared<ParkedReplies>();
  SignalConnection message_signal_;
};

// The answer text the bridge script expects: {"ok":<bool>,"value":<json_text>}.
std::string ipc_answer_text(bool ok, const std::string& json_text);

}  // namespace corvanta::linux_platform
