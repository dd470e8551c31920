/*
 * Parses a transport name and sets up a web context and view so that the page's rawInvoke reaches
 * a native handler that echoes the call back. transport_named turns the command-line word into a
 * Transport. prepare_context runs before any view exists and only acts for the extension
 * transport. install_transport injects the page scripts at document start and connects the
 * matching native handler on the view's user-content manager. The name "raw" appears in the
 * scripts, in the signal details, in kHandler and in the user-message name, so all of these must
 * change together.
 */
#include "bare_transport.h"

#include <string>

namespace corvanta::bench {
namespace {

constexpr char kHandler[] = "raw";
// Name of the isolated script world. The Isolated case uses it for both the event bridge script
// and the handler registration, so only that world sees messageHandlers.raw.
constexpr char kWorld[] = "bare";

constexpr char kObjectsScript[] =
    "window.rawInvoke = (cmd, args) => window.webkit.messageHandlers.raw.postMessage({cmd, args});";

// reply_with_text answers with the posted text unchanged, so the page parses its own JSON back and
// keeps only args.
constexpr char kStringsScript[] =
    "window.rawInvoke = (cmd, args) => window.webkit.messageHandlers.raw.postMessage(JSON.stringify({cmd, args}))"
    ".then(answer => JSON.parse(answer).args);";

// Page world: keeps each call's resolve by id until its answer ({id, cmd, args}) is settled; call(send)
// makes a rawInvoke that hands each call's JSON text to send.
constexpr char kPendingCalls[] = R"(
  let next = 0;
  const pending = new Map();
  const settle = answer => {
    const resolve = pending.get(answer.id);
    pending.delete(answer.id);
    resolve(answer.args);
  };
  const call = send => (cmd, args) => new Promise(resolve => {
    const id = ++next;
    pending.set(id, resolve);
    send(JSON.stringify({id, cmd, args}));
  });
)";

// Page world: calls leave as "bare:call" events and come back as "bare:reply" events.
constexpr char kIsolatedPageScript[] = R"(
  document.addEventListener('bare:reply', event => settle(JSON.parse(event.detail)));
  window.rawInvoke = call(text => document.dispatchEvent(new CustomEvent('bare:call', {detail: text})));
)";

// Isolated world: the only place where the handler is visible.
constexpr char kIsolatedWorldScript[] = R"(document.addEventListener('bare:call', event =>
  window.webkit.messageHandlers.raw.postMessage(event.detail)
    .then(answer => document.dispatchEvent(new CustomEvent('bare:reply', {detail: answer}))));)";

// Exposes settle as window.rawAnswer. answer_by_script then resolves a call by evaluating
// rawAnswer(<posted JSON>), and the echoed id picks the pending promise.
constexpr char kEvaluateScript[] = R"(
  window.rawAnswer = settle;
  window.rawInvoke = call(text => window.webkit.messageHandlers.raw.postMessage(text));
)";

// rawPost is defined by the web process extension. Each call passes its own answered callback, so
// no pending-call table is needed.
constexpr char kExtensionScript[] =
    "window.rawInvoke = (cmd, args) => new Promise(answered => rawPost(JSON.stringify({cmd, args}), answered))"
    ".then(answer => JSON.parse(answer).args);";

// A page-world script that has kPendingCalls in scope.
std::string with_pending_calls(const char* script) {
  // The immediately invoked function keeps next, pending, settle and call out of the global scope;
  // only what the script assigns to window escapes.
  return std::string("(() => {") + kPendingCalls + script + "})();";
}

void add_script(WebKitUserContentManager* manager, const char* source, const char* world) {
  // A null world means the page's default world. Either way the script goes into the top frame
  // only, at document start, so rawInvoke exists before the page's own scripts run.
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
            : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// Echoes the posted object's args property as a JavaScript value. The property comes back with a
// new reference, which is dropped once the reply holds it; TRUE marks the message as answered
// here.
gboolean reply_with_args(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* args = jsc_value_object_get_property(message, "args");
  webkit_script_message_reply_return_value(reply, args);
  g_object_unref(args);
  return TRUE;
}

// Replies with a new string in the message's own JavaScript context, so the page receives exactly
// the text it posted.
gboolean reply_with_text(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  char* text = jsc_value_to_string(message);
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(message), text);
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  g_free(text);
  return TRUE;
}

// The posted JSON text is pasted into the call as an object literal, e.g.
// window.rawAnswer({"id":1,...}); the evaluation's result and errors are ignored.
void answer_by_script(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  const std::string script = std::string("window.rawAnswer(") + text + ");";
  g_free(text);
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Only user messages named raw are answered, with a new message carrying the same parameters.
// FALSE leaves other messages to other handlers.
gboolean reply_to_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), "raw") != 0) return FALSE;
  webkit_user_message_send_reply(message, webkit_user_message_new("raw", webkit_user_message_get_parameters(message)));
  return TRUE;
}

// The handler is connected before the name is registered. A null world registers the handler in
// the page's default world.
void handle_with_reply(WebKitUserContentManager* manager, GCallback handler, const char* world) {
  g_signal_connect(manager, "script-message-with-reply-received::raw", handler, nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandler, world);
}

}  // namespace

// Matching is exact and case-sensitive; an unknown name gives nullopt.
std::optional<Transport> transport_named(std::string_view name) {
  if (name == "objects") return Transport::Objects;
  if (name == "strings") return Transport::Strings;
  if (name == "isolated") return Transport::Isolated;
  if (name == "evaluate") return Transport::Evaluate;
  if (name == "extension") return Transport::Extension;
  return std::nullopt;
}

void prepare_context(WebKitWebContext* context, Transport transport) {
  // Points the context at the folder holding the web process extension, which must be set before
  // the context's first web view.
  if (transport == Transport::Extension) webkit_web_context_set_web_extensions_directory(context, BARE_EXTENSION_FOLDER);
}

void install_transport(WebKitWebView* view, Transport transport) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  switch (transport) {
    case Transport::Objects:
      add_script(manager, kObjectsScript, nullptr);
      handle_with_reply(manager, G_CALLBACK(&reply_with_args), nullptr);
      break;
    case Transport::Strings:
      add_script(manager, kStringsScript, nullptr);
      handle_with_reply(manager, G_CALLBACK(&reply_with_text), nullptr);
      break;
    case Transport::Isolated:
      // The page script and the isolated-world script share no variables; they talk only through
      // the bare:call and bare:reply document events, which both worlds see.
      add_script(manager, with_pending_calls(kIsolatedPageScript).c_str(), nullptr);
      add_script(manager, kIsolatedWorldScript, kWorld);
      handle_with_reply(manager, G_CALLBACK(&reply_with_text), kWorld);
      break;
    case Transport::Evaluate:
      add_script(manager, with_pending_calls(kEvaluateScript).c_str(), nullptr);
      // The handler has no reply, so the view is passed as user data; answer_by_script needs it to
      // evaluate the answer in that page.
      g_signal_connect(manager, "script-message-received::raw", G_CALLBACK(&answer_by_script), view);
      webkit_user_content_manager_register_script_message_handler(manager, kHandler);
      break;
    case Transport::Extension:
      add_script(manager, kExtensionScript, nullptr);
      // The extension's messages arrive on the view rather than the user-content manager, so no
      // script message handler is registered.
      g_signal_connect(view, "user-message-received", G_CALLBACK(&reply_to_user_message), nullptr);
      break;
  }
}

}  // namespace corvanta::bench
