// The web process's half of the bare program's "extension" transport (bare_transport.h): gives the
// top-level document window.rawPost(text, answered), which sends the text to the UI process as a user
// message and hands the reply's text to `answered`.
#include <webkit2/webkit-web-extension.h>

namespace {

void deliver(GObject* page, GAsyncResult* result, gpointer answered) {
  if (WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, nullptr)) {
    g_object_unref(jsc_value_function_call(static_cast<JSCValue*>(answered), G_TYPE_STRING,
                                           g_variant_get_string(webkit_user_message_get_parameters(reply), nullptr),
                                           G_TYPE_NONE));
    g_object_unref(reply);
  }
  g_object_unref(answered);
}

void post(const char* text, JSCValue* answered, gpointer page) {
  webkit_web_page_send_message_to_view(WEBKIT_WEB_PAGE(page), webkit_user_message_new("raw", g_variant_new_string(text)),
                                       nullptr, deliver, g_object_ref(answered));
}

void install(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* function =
      jsc_value_new_function(context, "rawPost", G_CALLBACK(post), page, nullptr, G_TYPE_NONE, 2, G_TYPE_STRING, JSC_TYPE_VALUE);
  jsc_context_set_value(context, "rawPost", function);
  g_object_unref(function);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(install), nullptr);
}
