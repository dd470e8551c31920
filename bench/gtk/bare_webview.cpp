// The baseline the program is measured against: what a minimal wrapper with a splash would do, with no
// framework. It shows the same embedded splash page in a 420 x 420 window and, under it, a 720 x 720
// window loading the page given on the command line; once that page has loaded it closes the splash and
// presents the page's window. That is the program's hand-over without its tray, page scripts and
// access rules. Like the program, it maps the page's window at start (frameless and see-through, so it
// shows nothing until the page draws), so both hand-over figures end at the same event: the page has
// finished in a window already shown. The page's rawInvoke(cmd, args) is answered straight from a
// message handler in the page world. It reports its milestones like gtk_startup_probe.
// usage: bare_webview URL
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

#include "bench_clock.h"
#include "corvanta/config/embedded_asset_data.h"
#include "shown_window_probe.h"

namespace {

const corvanta::fw::EmbeddedAssetTable* assets;

struct Windows {
  GtkWidget* splash;
  GtkWidget* page;
};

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
  std::fprintf(stderr, "splash-finished-ms %.1f\n", corvanta::bench::milliseconds_since_exec());
}

void page_loaded(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* windows = static_cast<Windows*>(data);
  if (event != WEBKIT_LOAD_FINISHED || !windows->splash) return;
  gtk_widget_destroy(windows->splash);
  windows->splash = nullptr;
  gtk_window_present(GTK_WINDOW(windows->page));
}

GtkWidget* window_with(WebKitWebView* view, int width, int height) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
    gtk_widget_set_visual(window, visual);
    gtk_widget_set_app_paintable(window, TRUE);
  }
  const GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(view, &clear);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !gtk_init_check(&argc, &argv)) return 2;
  corvanta::bench::report_when_service_window_shown();
  auto table = corvanta::config::make_embedded_asset_table();
  assets = table.get();
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "app", serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "app");

  auto* splash = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  g_signal_connect(splash, "load-changed", G_CALLBACK(splash_loaded), nullptr);
  Windows windows{window_with(splash, 420, 420), nullptr};
  gtk_window_set_keep_above(GTK_WINDOW(windows.splash), TRUE);
  gtk_window_set_position(GTK_WINDOW(windows.splash), GTK_WIN_POS_CENTER);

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
  windows.page = window_with(page, 720, 720);
  g_signal_connect(page, "load-changed", G_CALLBACK(page_loaded), &windows);

  webkit_web_view_load_uri(splash, "app://localhost/splashscreen.html");
  webkit_web_view_load_uri(page, argv[1]);
  gtk_widget_show(windows.splash);
  gtk_widget_show(windows.page);
  gtk_main();
}
