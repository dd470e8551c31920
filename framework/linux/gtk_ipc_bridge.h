// The UI process's half of the page channel of one web view: the calls that the web extension
// (web-extension/page_channel.cpp) sends from the view's top-level document as user messages. Each call
// is answered at most once; a call released unanswered goes back as unhandled, and the page's promise
// stays pending.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "corvanta/framework/platform.h"
#include "gtk_owners.h"

namespace corvanta::linux_platform {

inline constexpr char kIpcMessage[] = "corvanta:ipc";

class IpcBridge {
 public:
  using Sink = std::function<void(fw::IpcMessage)>;

  IpcBridge(WebKitWebView* view, Sink sink);
  IpcBridge(const IpcBridge&) = delete;
  IpcBridge& operator=(const IpcBridge&) = delete;

 private:
  static gboolean on_message(WebKitWebView*, WebKitUserMessage* message, gpointer self) noexcept;
  void receive(WebKitUserMessage* message);

  Sink sink_;
  SignalConnection message_signal_;
};

// The answer text the page API expects: {"ok":<bool>,"value":<json_text>}.
std::string ipc_answer_text(bool ok, const std::string& json_text);

}  // namespace corvanta::linux_platform
