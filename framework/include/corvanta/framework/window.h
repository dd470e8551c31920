// Windows and web views, found by label. Operations follow one thread rule: on the UI thread they take
// effect at once (close is always posted and takes effect after the current handler returns); from any
// other thread they are posted and not awaited, except is_visible, whose caller waits for the answer.
// An operation fails when the window is gone or the event loop has ended.
#pragma once

#include <memory>
#include <string>

#include "corvanta/framework/app_handle.h"
#include "corvanta/framework/result.h"

namespace corvanta::fw {

class NativeWindow;

class Window : public std::enable_shared_from_this<Window> {
 public:
  Window(std::string label, AppHandle app);
  ~Window();

  const std::string& label() const { return label_; }
  AppHandle app() const { return app_; }
  std::shared_ptr<WebView> webview() const;

  Status unminimize();
  Status show();
  Status hide();
  Status set_focus();
  Status close();
  // A minimized window counts as visible.
  Result<bool> is_visible();

  // The window operations that pages call through the window plugin.
  Result<bool> is_maximized();
  Status maximize();
  Status unmaximize();
  Status minimize();
  Status start_dragging();

  // Framework side: binds and unbinds the native window (UI thread).
  void attach(std::unique_ptr<NativeWindow> native);
  std::unique_ptr<NativeWindow> detach();
  NativeWindow* native() const { return native_.get(); }

 private:
  friend class WebView;
  template <class Op>
  Status run(Op op);
  template <class T, class Op>
  Result<T> query(Op op);
  void destroy();

  std::string label_;
  AppHandle app_;
  std::unique_ptr<NativeWindow> native_;
};

class WebView {
 public:
  WebView(std::string label, std::weak_ptr<Window> window, AppHandle app);

  const std::string& label() const { return label_; }
  std::shared_ptr<Window> window() const { return window_.lock(); }
  AppHandle app() const { return app_; }

  // Fire and forget; scripts handed over one after another run in that order.
  Status eval(std::string script);
  // The top-level URL the web view shows.
  Result<std::string> url() const;

 private:
  std::string label_;
  std::weak_ptr<Window> window_;
  AppHandle app_;
};

}  // namespace corvanta::fw
