// The baseline the program is measured against: a bare GTK + WebKitGTK program with no framework. It
// shows the same embedded splash page in a 420 x 420 window, loads the page given on the command line
// in a hidden second window, and answers that page's rawInvoke(cmd, args) straight from a message
// handler in the page world. It reports when the splash page has loaded like gtk_startup_probe.
// usage: bare_webview URL
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "corvanta/config/embedded_asset_data.h"

namespace {

const corvanta::fw::EmbeddedAssetTable* assets;

double milliseconds_since_exec() {
  const char* start = std::getenv("CORVANTA_BENCH_T0_NS");
  if (!start) return -1;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) - std::atof(start)) / 1e6;
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  auto bytes = assets->find_asset(webkit_uri_scheme_request_get_path(request));
  if (!bytes) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GBytes* data = g_bytes_new(bytes->data(), bytes->size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(bytes->size()),
                                   g_str_has_suffix(path, ".html") ? "text/html" : "image/png");
  g_object_unref(stream);
  g_bytes_unref(data);
}

gboolean answer(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* args = jsc_value_object_get_property(message, "args");
  webkit_script_message_reply_return_value(reply, args);
  g_object_unref(args);
  return TRUE;
}

void splash_loaded(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  static bool reported = false;
  if (event != WEBKIT_LOAD_FINISHED || reported) return;
  reported = true;
  std::fprintf(stderr, "splash-finished-ms %.1f\n", milliseconds_since_exec());
}

GtkWidget* window_with(WebKitWebView* view, int width, int height) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !gtk_init_check(&argc, &argv)) return 2;
  auto table = corvanta::config::make_embedded_asset_table();
  assets = table.get();
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "app", serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "app");

  auto* splash = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  g_signal_connect(splash, "load-changed", G_CALLBACK(splash_loaded), nullptr);
  GtkWidget* splash_window = window_with(splash, 420, 420);
  gtk_window_set_keep_above(GTK_WINDOW(splash_window), TRUE);
  gtk_window_set_position(GTK_WINDOW(splash_window), GTK_WIN_POS_CENTER);

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  g_signal_connect(manager, "script-message-with-reply-received::raw", G_CALLBACK(answer), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "raw", nullptr);
  WebKitUserScript* script = webkit_user_script_new(
      "window.rawInvoke = (cmd, args) => window.webkit.messageHandlers.raw.postMessage({cmd, args});",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  auto* page = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, nullptr));
  window_with(page, 720, 720);

  webkit_web_view_load_uri(splash, "app://localhost/splashscreen.html");
  webkit_web_view_load_uri(page, argv[1]);
  gtk_widget_show(splash_window);
  gtk_main();
}
