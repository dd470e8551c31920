// The baseline the program is measured against: what a minimal wrapper with a splash would do, with no
// framework. It shows the same embedded splash page in a 420 x 420 window that stays on top and, under
// it, a maximized 720 x 720 window loading the page given on the command line; once that page has
// loaded it draws a minimal title bar into it (three buttons in the top right corner, as the program's
// title-bar script does), closes the splash and presents the page's window. That is the program's
// hand-over without its other page scripts, tray and access rules. Like the program, it maps the page's
// window at start (frameless and see-through, so it shows nothing until the page draws). The page's
// rawInvoke(cmd, args) is answered over the chosen transport (bare_transport.h). It reports its
// milestones like gtk_startup_probe: "main" on entry, "gtk-ready" once GTK is initialised and the web
// context made, and the windows' creation under the program's names.
// usage: bare_webview [--transport objects|strings|isolated|evaluate|extension] URL   (default: strings)
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string_view>

#include "bare_transport.h"
#include "bench_clock.h"
#include "corvanta/config/embedded_asset_data.h"
#include "screen_milestones.h"

namespace {

const corvanta::fw::EmbeddedAssetTable* assets;

constexpr char kTitleBarScript[] = R"((() => {
  const bar = document.createElement('div');
  bar.id = 'velmo-controls-windows';
  bar.style.cssText = 'position: fixed; top: 0; right: 0; display: flex; z-index: 99';
  for (const label of ['\u2014', '\u20de', '\u2715']) {
    const button = document.createElement('button');
    button.textContent = label;
    button.style.cssText = 'width: 40px; height: 40px; border: none; background: transparent; color: #8c8c8c';
    bar.appendChild(button);
  }
  document.documentElement.appendChild(bar);
})();)";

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

void page_loaded(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* windows = static_cast<Windows*>(data);
  if (event != WEBKIT_LOAD_FINISHED || !windows->splash) return;
  webkit_web_view_evaluate_javascript(view, kTitleBarScript, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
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
  corvanta::bench::report_milestone("main");
  auto transport = std::optional(corvanta::bench::Transport::Strings);
  if (argc == 4 && std::string_view(argv[1]) == "--transport") transport = corvanta::bench::transport_named(argv[2]);
  if ((argc != 2 && argc != 4) || !transport || !gtk_init_check(nullptr, nullptr)) return 2;
  const char* url = argv[argc - 1];
  WebKitWebContext* context = webkit_web_context_new();
  corvanta::bench::prepare_context(context, *transport);
  // The program's platform is ready at the same point: GTK initialised and the web context made.
  corvanta::bench::report_milestone("gtk-ready");
  corvanta::bench::report_screen_milestones();
  auto table = corvanta::config::make_embedded_asset_table();
  assets = table.get();
  webkit_web_context_register_uri_scheme(context, "app", serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "app");

  // The windows' milestones carry the names of the program's (timed_platform.h).
  corvanta::bench::report_milestone("window-splashscreen-begin");
  auto* splash = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  Windows windows{window_with(splash, 420, 420), nullptr};
  gtk_window_set_resizable(GTK_WINDOW(windows.splash), FALSE);
  gtk_window_set_keep_above(GTK_WINDOW(windows.splash), TRUE);
  gtk_window_set_position(GTK_WINDOW(windows.splash), GTK_WIN_POS_CENTER);
  webkit_web_view_load_uri(splash, "app://localhost/splashscreen.html");
  gtk_widget_show(windows.splash);
  corvanta::bench::report_milestone("window-splashscreen-end");

  corvanta::bench::report_milestone("window-main-begin");
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  auto* page = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager, nullptr));
  g_object_unref(manager);
  corvanta::bench::install_transport(page, *transport);
  windows.page = window_with(page, 720, 720);
  gtk_window_maximize(GTK_WINDOW(windows.page));
  g_signal_connect(page, "load-changed", G_CALLBACK(page_loaded), &windows);
  webkit_web_view_load_uri(page, url);
  gtk_widget_show(windows.page);
  corvanta::bench::report_milestone("window-main-end");
  gtk_main();
}
