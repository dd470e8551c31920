// The web process's half of the page channel, a module that WebKit loads into every web process of the
// program. The top-level document of each page gets, in the page's own script world and before any
// script runs, one function on its window: __corvantaIpc(text, answered) sends the call text to the UI
// process and hands the answer's text to `answered`, at most once. No iframe gets it, and the page API
// takes it off the window before the page's own scripts run. A call that the UI process drops comes
// back as an error and is never answered.
#include <webkit2/webkit-web-extension.h>

namespace {

constexpr char kChannel[] = "__corvantaIpc";
constexpr char kMessage[] = "corvanta:ipc";

void deliver_answer(GObject* page, GAsyncResult* result, gpointer answered) {
  WebKitUserMessage* answer = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, nullptr);
  if (answer) {
    GVariant* text = webkit_user_message_get_parameters(answer);
    if (text && g_variant_is_of_type(text, G_VARIANT_TYPE_STRING)) {
      g_object_unref(jsc_value_function_call(static_cast<JSCValue*>(answered), G_TYPE_STRING,
                                             g_variant_get_string(text, nullptr), G_TYPE_NONE));
    }
    g_object_unref(answer);
  }
  g_object_unref(answered);
}

void send_call(const char* text, JSCValue* answered, gpointer page) {
  if (!text || !g_utf8_validate(text, -1, nullptr) || !jsc_value_is_function(answered)) return;
  webkit_web_page_send_message_to_view(WEBKIT_WEB_PAGE(page), webkit_user_message_new(kMessage, g_variant_new_string(text)),
                                       nullptr, deliver_answer, g_object_ref(answered));
}

void install_channel(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* window = jsc_context_get_global_object(context);
  JSCValue* channel = jsc_value_new_function(context, kChannel, G_CALLBACK(send_call), page, nullptr, G_TYPE_NONE,
                                             2, G_TYPE_STRING, JSC_TYPE_VALUE);
  // Configurable, so that the page API can delete it; neither enumerable nor writable.
  jsc_value_object_define_property_data(window, kChannel, JSC_VALUE_PROPERTY_CONFIGURABLE, channel);
  g_object_unref(channel);
  g_object_unref(window);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(install_channel), nullptr);
}
