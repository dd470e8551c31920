#include "shown_window_probe.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

#include "bench_clock.h"

namespace corvanta::bench {
namespace {

constexpr char kFinished[] = "corvanta-bench-finished";
bool reported = false;

// Reports the first moment at which a web view showing a remote page has finished loading it in a
// mapped window, whichever of the two came last.
void report_if_shown_and_loaded(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (reported || !uri || !g_str_has_prefix(uri, "https:") || !g_object_get_data(G_OBJECT(view), kFinished) ||
      !gtk_widget_get_mapped(window)) {
    return;
  }
  reported = true;
  std::fprintf(stderr, "main-shown-ms %.1f\n", milliseconds_since_exec());
}

gboolean on_map_event(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  auto* widget = static_cast<GtkWidget*>(g_value_get_object(&params[0]));
  if (GTK_IS_WINDOW(widget) && WEBKIT_IS_WEB_VIEW(gtk_bin_get_child(GTK_BIN(widget)))) {
    report_if_shown_and_loaded(WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(widget))));
  }
  return !reported;  // false removes the hook
}

gboolean on_load_changed(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  auto* view = WEBKIT_WEB_VIEW(g_value_get_object(&params[0]));
  const bool finished = g_value_get_enum(&params[1]) == WEBKIT_LOAD_FINISHED;
  g_object_set_data(G_OBJECT(view), kFinished, GINT_TO_POINTER(finished));
  if (finished) report_if_shown_and_loaded(view);
  return !reported;
}

void add_hook(GType type, const char* signal, GSignalEmissionHook hook) {
  // A class must exist before its signals can be looked up; it is kept for the life of the process.
  g_type_class_ref(type);
  g_signal_add_emission_hook(g_signal_lookup(signal, type), 0, hook, nullptr, nullptr);
}

}  // namespace

void report_when_service_window_shown() {
  add_hook(GTK_TYPE_WIDGET, "map-event", on_map_event);
  add_hook(WEBKIT_TYPE_WEB_VIEW, "load-changed", on_load_changed);
}

}  // namespace corvanta::bench
