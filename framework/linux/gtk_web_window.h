// One native window holding one web view, built from its window entry.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "corvanta/framework/platform.h"
#include "corvanta/framework/web_process_recovery.h"
#include "gtk_ipc_bridge.h"
#include "gtk_owners.h"
#include "gtk_page_origin.h"

namespace corvanta::linux_platform {

class GtkWebWindow final : public fw::NativeWindow {
 public:
  GtkWebWindow(WebKitWebContext* context, fw::WindowSetup setup);
  ~GtkWebWindow() override;
  GtkWebWindow(const GtkWebWindow&) = delete;
  GtkWebWindow& operator=(const GtkWebWindow&) = delete;

  void unminimize() override;
  void show() override;
  void hide() override;
  void set_focus() override;
  bool is_visible() const override;
  bool is_maximized() const override;
  void maximize() override;
  void unmaximize() override;
  void minimize() override;
  void start_dragging() override;
  void eval(const std::string& script) override;
  // The committed document's URI (see CommittedPage), which the access check judges calls by.
  std::string url() const override;

  GtkWindow* gtk_window() const { return GTK_WINDOW(window_.get()); }
  WebKitWebView* web_view() const { return view_; }

 private:
  // The press that a page's drag request follows: the request itself arrives later, over IPC.
  struct Press {
    guint button = 0;
    double x_root = 0;
    double y_root = 0;
    guint32 time = 0;
  };

  void apply_entry(const fw::WindowSetup& setup);
  void evaluate(const std::string& script);
  void reload_page(const std::string& why);
  bool minimized() const;
  void present();
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self) noexcept;
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept;
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer) noexcept;
  static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) noexcept;
  static void on_uri_changed(WebKitWebView*, GParamSpec*, gpointer self) noexcept;
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self) noexcept;
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) noexcept;

  std::string label_;
  std::string first_url_;  // reloaded when the web process dies before any page was committed
  fw::NativeWindowEvents events_;
  GtkToplevelPtr window_;
  WebKitWebView* view_;  // owned by window_
  IpcBridge bridge_;
  Press last_press_;
  std::string failed_uri_;  // the navigation that failed, which the view itself may no longer name
  CommittedPage page_;
  fw::WebProcessRecovery recovery_;
  // The window manager restores a minimized window after unminimize() returns; a focus request made
  // meanwhile is carried out once it has.
  bool restore_requested_ = false;
  bool focus_when_restored_ = false;
  // The desktop's token for the action that asked for the focus (activation_token.h), until presented.
  std::string activation_token_;
  // Last, so they are disconnected before anything they call into goes.
  SignalConnection delete_signal_;
  SignalConnection load_changed_signal_;
  SignalConnection load_failed_signal_;
  SignalConnection button_press_signal_;
  SignalConnection uri_signal_;
  SignalConnection web_process_signal_;
  SignalConnection window_state_signal_;
};

}  // namespace corvanta::linux_platform
