/*
 * Installs process-wide emission hooks on every widget's map, map-event and unmap and on every web
 * view's load-changed. Each window is classified by the URI of the web view it directly holds.
 * Each hook returns TRUE, so it stays for the whole run, and report_milestone drops repeats. The
 * two paint milestones need per-instance handlers instead, whose ids are never reset, so each
 * handler is connected at most once per process.
 */
#include "screen_milestones.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "bench_clock.h"

namespace corvanta::bench {
namespace {

enum class Role { Other, Splash, Service };

// A view with no URI yet counts as Other. The role is read when the signal fires, so it follows
// whatever page the view shows at that moment.
Role role_of(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri) return Role::Other;
  if (g_str_has_prefix(uri, "app:")) return Role::Splash;
  if (g_str_has_prefix(uri, "https:")) return Role::Service;
  return Role::Other;
}

// The role of a toplevel window by the web view it holds.
Role window_role(GtkWidget* widget) {
  // Only a window whose direct child is a web view gets a role; a view nested deeper gives Other.
  if (!GTK_IS_WINDOW(widget)) return Role::Other;
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
  return child && WEBKIT_IS_WEB_VIEW(child) ? role_of(WEBKIT_WEB_VIEW(child)) : Role::Other;
}

// An emission hook receives the emitting instance as its first parameter value.
GtkWidget* instance(const GValue* params) { return static_cast<GtkWidget*>(g_value_get_object(&params[0])); }

gulong service_paint_handler = 0;
gulong splash_draw_handler = 0;

void on_service_after_paint(GdkFrameClock* clock, gpointer) {
  report_milestone("main-painted");
  // Disconnecting inside the callback makes it run once. The id stays nonzero, so on_map never
  // connects another handler.
  g_signal_handler_disconnect(clock, service_paint_handler);
}

gboolean on_splash_draw(GtkWidget* view, cairo_t*, gpointer) {
  report_milestone("splash-painted");
  g_signal_handler_disconnect(view, splash_draw_handler);
  // FALSE lets the web view's own drawing go on.
  return FALSE;
}

gboolean on_map(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  GtkWidget* widget = instance(params);
  switch (window_role(widget)) {
    case Role::Splash:
      report_milestone("splash-mapped");
      break;
    case Role::Service:
      // The clock can be null; the later check keeps a second service window from getting its own
      // handler.
      if (GdkFrameClock* clock = gtk_widget_get_frame_clock(widget); clock && service_paint_handler == 0) {
        service_paint_handler = g_signal_connect(clock, "after-paint", G_CALLBACK(&on_service_after_paint), nullptr);
      }
      break;
    case Role::Other:
      break;
  }
  // Returning TRUE keeps the hook installed.
  return TRUE;
}

gboolean on_map_event(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  if (window_role(instance(params)) == Role::Service) report_milestone("main-mapped");
  return TRUE;
}

gboolean on_unmap(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  if (window_role(instance(params)) == Role::Splash) report_milestone("splash-gone");
  return TRUE;
}

gboolean on_load_changed(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  auto* view = WEBKIT_WEB_VIEW(g_value_get_object(&params[0]));
  const auto event = static_cast<WebKitLoadEvent>(g_value_get_enum(&params[1]));
  const Role role = role_of(view);
  // GTK emits a widget's draw signal only while it has handlers, so an emission hook would see none.
  if (event == WEBKIT_LOAD_COMMITTED && role == Role::Splash && splash_draw_handler == 0) {
    splash_draw_handler = g_signal_connect(view, "draw", G_CALLBACK(&on_splash_draw), nullptr);
  }
  // Only the first finished load of each role is printed, since report_milestone ignores repeated
  // names.
  if (event == WEBKIT_LOAD_FINISHED && role == Role::Splash) report_milestone("splash-finished");
  if (event == WEBKIT_LOAD_FINISHED && role == Role::Service) report_milestone("main-finished");
  return TRUE;
}

void add_hook(GType type, const char* signal, GSignalEmissionHook hook) {
  // A class must exist before its signals can be looked up; it is kept for the life of the process.
  g_type_class_ref(type);
  // A detail of 0 and no destroy notify: the hooks are never removed.
  g_signal_add_emission_hook(g_signal_lookup(signal, type), 0, hook, nullptr, nullptr);
}

}  // namespace

// The hooks apply to all instances, whenever created, but only emissions after this call are seen.
void report_screen_milestones() {
  add_hook(GTK_TYPE_WIDGET, "map", on_map);
  add_hook(GTK_TYPE_WIDGET, "map-event", on_map_event);
  add_hook(GTK_TYPE_WIDGET, "unmap", on_unmap);
  add_hook(WEBKIT_TYPE_WEB_VIEW, "load-changed", on_load_changed);
}

}  // namespace corvanta::bench
