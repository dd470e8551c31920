/*
 * Drives one toplevel GTK window that holds a WebKit view. The constructor builds the view with
 * its start scripts and applies the window entry. It then connects window and view signals to
 * static handlers, which cast their user data back to this object, and starts loading the first
 * URL. Load events feed page_, which keeps the committed URI, and recovery_, which chooses each
 * load's reported cause, whether a script runs now or waits, and whether a dead web process is
 * reloaded. Focus asked for while minimized is deferred through restore_requested_ and
 * focus_when_restored_ until the window-state handler sees the restore.
 */
#include "gtk_web_window.h"

#include <iostream>
#include <vector>

#include "activation_token.h"
#include "corvanta/config/window_entry.h"
#include "gtk_callback_guard.h"
#include "gtk_display_backend.h"
#include "gtk_icon.h"

namespace corvanta::linux_platform {
namespace {

// The start scripts run in the top-level document only, at its start, in the page's own script world.
WebKitWebView* new_web_view(WebKitWebContext* context, const std::vector<std::string>& start_scripts) {
  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  for (const auto& source : start_scripts) {
    WebKitUserScriptPtr script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager.get(), script.get());
  }
  // The context and content manager are given as construction properties, because a view's web
  // context cannot be changed once it exists.
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager.get(), nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
#ifdef NDEBUG
  webkit_settings_set_enable_developer_extras(settings, FALSE);
#else
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
  return view;
}

// Rounds to the nearest whole pixel with a floor of 1: 799.5 gives 800, while 0.3 and negative
// values give 1.
int logical_pixels(double value) { return value < 1 ? 1 : static_cast<int>(value + 0.5); }

const char* termination_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "was terminated by the program";
  }
  // Reached for any reason the switch does not list.
  return "ended";
}

}  // namespace

GtkWebWindow::GtkWebWindow(WebKitWebContext* context, fw::WindowSetup setup)
    : label_(setup.entry->label),
      first_url_(setup.url),
      events_(std::move(setup.events)),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      view_(new_web_view(context, setup.start_scripts)),
      bridge_(view_, [this](fw::IpcMessage message) {
        // Without an ipc handler the message, and its reply closure with it, is simply dropped.
        if (events_.ipc) events_.ipc(std::move(message));
      }) {
  gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(view_));
  // Applied before the window is first shown, so the entry's size, position and states are in
  // place when it maps.
  apply_entry(setup);
  delete_signal_ = SignalConnection(window_.get(), "delete-event", G_CALLBACK(&GtkWebWindow::on_delete), this);
  load_changed_signal_ =
      SignalConnection(view_, "load-changed", G_CALLBACK(&GtkWebWindow::on_load_changed), this);
  load_failed_signal_ = SignalConnection(view_, "load-failed", G_CALLBACK(&GtkWebWindow::on_load_failed), this);
  button_press_signal_ =
      SignalConnection(view_, "button-press-event", G_CALLBACK(&GtkWebWindow::on_button_press), this);
  uri_signal_ = SignalConnection(view_, "notify::uri", G_CALLBACK(&GtkWebWindow::on_uri_changed), this);
  web_process_signal_ =
      SignalConnection(view_, "web-process-terminated", G_CALLBACK(&GtkWebWindow::on_web_process_terminated), this);
  window_state_signal_ =
      SignalConnection(window_.get(), "window-state-event", G_CALLBACK(&GtkWebWindow::on_window_state), this);

  gtk_widget_show(GTK_WIDGET(view_));
  // Loading starts before any show, so the first page also loads in a window that stays hidden.
  webkit_web_view_load_uri(view_, setup.url.c_str());
  const auto& entry = *setup.entry;
  if (entry.visible) {
    gtk_widget_show(window_.get());
    // Focus is asked for only on a window shown here; set_focus returns early on a hidden one.
    if (entry.focus) set_focus();
  }
}

void GtkWebWindow::apply_entry(const fw::WindowSetup& setup) {
  const auto& entry = *setup.entry;
  GtkWindow* window = gtk_window();
  gtk_window_set_title(window, entry.title.c_str());
  const int width = logical_pixels(entry.width);
  const int height = logical_pixels(entry.height);
  gtk_window_set_default_size(window, width, height);
  if (!entry.resizable) {
    // A window the user cannot resize takes its size from its request, not from the default size.
    gtk_widget_set_size_request(window_.get(), width, height);
    gtk_window_set_resizable(window, FALSE);
  }
  // Position, stacking, stickiness and taskbar hints are applied only on X11. Elsewhere the
  // entry's values for them have no effect.
  const bool x11 = is_x11(gtk_widget_get_display(window_.get()));
  if (x11) {
    // An explicit position needs both coordinates; with only one of them, the window is centered
    // if the entry asks for that.
    if (entry.x && entry.y) gtk_window_move(window, static_cast<int>(*entry.x), static_cast<int>(*entry.y));
    else if (entry.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(window, entry.alwaysOnTop);
    gtk_window_set_keep_below(window, entry.alwaysOnBottom);
    if (entry.visibleOnAllWorkspaces) gtk_window_stick(window);
    gtk_window_set_skip_taskbar_hint(window, entry.skipTaskbar);
  }
  if (entry.maximized) gtk_window_maximize(window);  // the default size stays the restore size
  if (entry.fullscreen) gtk_window_fullscreen(window);
  gtk_window_set_decorated(window, entry.decorations);
  gtk_window_set_deletable(window, entry.closable);
  gtk_window_set_accept_focus(window, entry.focusable);
  gtk_window_set_focus_on_map(window, entry.focus);
  // The window gets an RGBA visual only when the screen offers one, but the view's background is
  // cleared either way.
  if (entry.transparent) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_.get()))) {
      gtk_widget_set_visual(window_.get(), visual);
      gtk_widget_set_app_paintable(window_.get(), TRUE);
    }
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
  }
  if (setup.icon) {
    if (auto pixbuf = pixbuf_from_icon(*setup.icon)) gtk_window_set_icon(window, pixbuf.get());
  }
}

GtkWebWindow::~GtkWebWindow() = default;

gboolean GtkWebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) noexcept {
  guarded("close request", [&] {
    auto& window = *static_cast<GtkWebWindow*>(self);
    if (window.events_.close_requested) window.events_.close_requested();
  });
  // The window is never destroyed here: when the close goes ahead the framework deletes this object.
  return TRUE;
}

void GtkWebWindow::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept {
  guarded("page load", [&] {
    auto& window = *static_cast<GtkWebWindow*>(self);
    if (event == WEBKIT_LOAD_COMMITTED) {
      const char* committed = webkit_web_view_get_uri(view);
      window.page_.committed(committed ? committed : "");
    }
    const char* uri = webkit_web_view_get_uri(view);
    if (event == WEBKIT_LOAD_STARTED) {
      window.failed_uri_.clear();
      if (window.events_.page_load) {
        window.events_.page_load({fw::PageLoadKind::Started, uri ? uri : "", window.recovery_.load_cause()});
      }
    }
    if (event == WEBKIT_LOAD_FINISHED) {
      // A load that failed reports the failing URI instead of the view's current one.
      // on_load_failed stores it and each Started clears it, so a stale failure is not carried
      // into a later load.
      const std::string finished = window.failed_uri_.empty() ? std::string(uri ? uri : "") : window.failed_uri_;
      window.failed_uri_.clear();
      // The cause is read before load_finished updates recovery_, and the held scripts run only
      // after Finished has been reported.
      const fw::PageLoadCause cause = window.recovery_.load_cause();
      const auto held = window.recovery_.load_finished();
      if (window.events_.page_load) window.events_.page_load({fw::PageLoadKind::Finished, finished, cause});
      for (const auto& script : held) window.evaluate(script);
    }
  });
}

// Handled, so WebKit shows no error page of its own: its load would report a second Finished.
gboolean GtkWebWindow::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError*,
                                      gpointer self) noexcept {
  guarded("failed page load", [&] { static_cast<GtkWebWindow*>(self)->failed_uri_ = failing_uri ? failing_uri : ""; });
  return TRUE;
}

gboolean GtkWebWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) noexcept {
  // Only single presses are recorded, so a double-click's extra event does not replace the first
  // press. Returning FALSE lets the page receive the click too.
  if (event->type == GDK_BUTTON_PRESS) {
    static_cast<GtkWebWindow*>(self)->last_press_ = Press{event->button, event->x_root, event->y_root, event->time};
  }
  return FALSE;
}

void GtkWebWindow::on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer self) noexcept {
  guarded("page address change", [&] {
    const char* uri = webkit_web_view_get_uri(view);
    static_cast<GtkWebWindow*>(self)->page_.uri_changed(uri ? uri : "");
  });
}

// The page comes back in a new web process, its load reported as a restart.
void GtkWebWindow::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                             gpointer self) noexcept {
  guarded("web process end", [&] {
    auto& window = *static_cast<GtkWebWindow*>(self);
    // When recovery_ refuses, the process has ended too often and the page is left without a
    // reload.
    if (!window.recovery_.web_process_ended(fw::WebProcessRecovery::Clock::now())) {
      std::cerr << "web view \"" << window.label_ << "\": its web process " << termination_text(reason) << ", "
                << fw::WebProcessRecovery::kDeathsToGiveUp << " times within a minute; not reloading it again"
                << std::endl;
      return;
    }
    window.reload_page(std::string("its web process ") + termination_text(reason));
  });
}

void GtkWebWindow::reload_page(const std::string& why) {
  // Reloads the last committed page, or the first URL while nothing has committed yet.
  const std::string& uri = page_.uri().empty() ? first_url_ : page_.uri();
  std::cerr << "web view \"" << label_ << "\": " << why << "; reloading " << uri << std::endl;
  webkit_web_view_load_uri(view_, uri.c_str());
}

gboolean GtkWebWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) noexcept {
  guarded("window state change", [&] {
    auto& window = *static_cast<GtkWebWindow*>(self);
    // Acts only on a change that clears the iconified bit, that is, a restore. Both flags are
    // cleared on every restore, whether focus was pending or not.
    if (!(event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) || (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED)) {
      return;
    }
    const bool focus = window.focus_when_restored_;
    window.restore_requested_ = window.focus_when_restored_ = false;
    // The visibility check keeps present from showing a window that was hidden meanwhile.
    if (focus && gtk_widget_get_visible(window.window_.get())) window.present();
  });
  return FALSE;
}

bool GtkWebWindow::minimized() const {
  GdkWindow* native = gtk_widget_get_window(window_.get());
  return native && (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED);
}

void GtkWebWindow::present() {
  // Set before presenting: on Wayland GTK hands it to the compositor's activation, on X11 to the
  // window manager's startup notification.
  if (!activation_token_.empty()) gtk_window_set_startup_id(gtk_window(), activation_token_.c_str());
  // Each token is used at most once; a later present without a fresh set_focus sends none.
  activation_token_.clear();
  gtk_window_present(gtk_window());
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void GtkWebWindow::unminimize() {
  // Records whether this deiconify is a real restore, which set_focus can then turn into a
  // deferred focus.
  restore_requested_ = minimized();
  gtk_window_deiconify(gtk_window());
}

void GtkWebWindow::show() {
  gtk_widget_show(window_.get());
  // recovery_ decides whether a window shown after its web process ended needs its page reloaded
  // now.
  if (recovery_.window_shown()) reload_page("shown after its web process ended");
}

void GtkWebWindow::hide() {
  // A pending focus is dropped so that a later restore does not bring the hidden window forward.
  focus_when_restored_ = false;
  gtk_widget_hide(window_.get());
}

void GtkWebWindow::set_focus() {
  // Presenting a hidden window would show it and presenting a minimized one would restore it; focus
  // alone does neither. A window being restored is focused when the restore has taken effect.
  if (!gtk_widget_get_visible(window_.get())) return;
  activation_token_ = current_activation_token();
  if (minimized()) {
    // Focus waits for the restore only if unminimize asked for one; otherwise the minimized window
    // stays unfocused.
    focus_when_restored_ = restore_requested_;
    return;
  }
  present();
}

// GTK keeps an iconified window visible, so a minimized window counts as visible.
bool GtkWebWindow::is_visible() const { return gtk_widget_get_visible(window_.get()); }

bool GtkWebWindow::is_maximized() const { return gtk_window_is_maximized(gtk_window()); }

void GtkWebWindow::maximize() { gtk_window_maximize(gtk_window()); }

void GtkWebWindow::unmaximize() { gtk_window_unmaximize(gtk_window()); }

void GtkWebWindow::minimize() {
  // Cancels any pending restore and focus, so the window-state handler will not present the window
  // afterwards.
  restore_requested_ = focus_when_restored_ = false;
  gtk_window_iconify(gtk_window());
}

void GtkWebWindow::start_dragging() {
  // With no press recorded there is no button or timestamp to start a move drag with, so nothing
  // happens.
  if (last_press_.button == 0) return;
  gtk_window_begin_move_drag(gtk_window(), static_cast<gint>(last_press_.button), static_cast<gint>(last_press_.x_root),
                             static_cast<gint>(last_press_.y_root), last_press_.time);
}

// While the view has no page, a script would be lost; it runs once the reload has finished.
void GtkWebWindow::eval(const std::string& script) {
  // recovery_ decides whether the script runs now, is held until the reload finishes, or is held
  // and this call starts the reload itself.
  switch (recovery_.hand_over(script)) {
    case fw::WebProcessRecovery::ScriptFate::RunNow: evaluate(script); break;
    case fw::WebProcessRecovery::ScriptFate::Held: break;
    case fw::WebProcessRecovery::ScriptFate::HeldForReload:
      reload_page("a script came for it after its web process ended");
      break;
  }
}

void GtkWebWindow::evaluate(const std::string& script) {
  // No callback is passed, so results and script errors are not reported back.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// Gives the committed page's URI, which is empty before the first commit, not the view's live URI.
std::string GtkWebWindow::url() const { return page_.uri(); }

}  // namespace corvanta::linux_platform
