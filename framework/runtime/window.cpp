#include "corvanta/framework/window.h"

#include <future>
#include <optional>

#include "app_state.h"
#include "corvanta/framework/platform.h"

namespace corvanta::fw {
namespace {
const Error kWindowGone{"window not found"};
const Error kLoopGone{"the event loop has ended"};
}  // namespace

Window::Window(std::string label, AppHandle app) : label_(std::move(label)), app_(std::move(app)) {}

Window::~Window() = default;

std::shared_ptr<WebView> Window::webview() const { return app_.internals().find_webview(label_); }

void Window::attach(std::unique_ptr<NativeWindow> native) { native_ = std::move(native); }

std::unique_ptr<NativeWindow> Window::detach() { return std::move(native_); }

// On the UI thread the operation runs at once; from any other thread it is posted and not awaited.
template <class Op>
Status Window::run(Op op) {
  EventLoop& loop = app_.internals().loop();
  if (loop.is_ui_thread()) {
    if (!native_) return kWindowGone;
    op(*native_);
    return {};
  }
  auto self = shared_from_this();
  if (!loop.post([self, op] {
        if (self->native_) op(*self->native_);
      })) {
    return kLoopGone;
  }
  return {};
}

// From another thread the caller waits for the UI thread's answer, with no time limit. A task that the
// loop drops unrun breaks the promise, which the caller sees as a failure.
template <class T, class Op>
Result<T> Window::query(Op op) {
  EventLoop& loop = app_.internals().loop();
  if (loop.is_ui_thread()) {
    if (!native_) return kWindowGone;
    return op(*native_);
  }
  auto self = shared_from_this();
  auto promise = std::make_shared<std::promise<std::optional<T>>>();
  auto answer = promise->get_future();
  if (!loop.post([self, op, promise] {
        promise->set_value(self->native_ ? std::optional<T>(op(*self->native_)) : std::nullopt);
      })) {
    return kLoopGone;
  }
  try {
    auto value = answer.get();
    if (!value) return kWindowGone;
    return std::move(*value);
  } catch (const std::future_error&) {
    return kLoopGone;
  }
}

Status Window::unminimize() {
  return run([](NativeWindow& w) { w.unminimize(); });
}
Status Window::show() {
  return run([](NativeWindow& w) { w.show(); });
}
Status Window::hide() {
  return run([](NativeWindow& w) { w.hide(); });
}
Status Window::set_focus() {
  return run([](NativeWindow& w) { w.set_focus(); });
}
Status Window::maximize() {
  return run([](NativeWindow& w) { w.maximize(); });
}
Status Window::unmaximize() {
  return run([](NativeWindow& w) { w.unmaximize(); });
}
Status Window::minimize() {
  return run([](NativeWindow& w) { w.minimize(); });
}
Status Window::start_dragging() {
  return run([](NativeWindow& w) { w.start_dragging(); });
}
Result<bool> Window::is_visible() {
  return query<bool>([](NativeWindow& w) { return w.is_visible(); });
}
Result<bool> Window::is_maximized() {
  return query<bool>([](NativeWindow& w) { return w.is_maximized(); });
}

// Close is posted even on the UI thread, so the current handler returns first.
Status Window::close() {
  auto self = shared_from_this();
  if (!app_.internals().loop().post([self] { self->destroy(); })) return kLoopGone;
  return {};
}

void Window::destroy() {
  if (!native_) return;
  app_.internals().remove_window(*this);
  native_.reset();
}

WebView::WebView(std::string label, std::weak_ptr<Window> window, AppHandle app)
    : label_(std::move(label)), window_(std::move(window)), app_(std::move(app)) {}

Status WebView::eval(std::string script) {
  auto window = window_.lock();
  if (!window) return kWindowGone;
  return window->run([script = std::move(script)](NativeWindow& w) { w.eval(script); });
}

Result<std::string> WebView::url() const {
  auto window = window_.lock();
  if (!window) return kWindowGone;
  return window->query<std::string>([](NativeWindow& w) { return w.url(); });
}

}  // namespace corvanta::fw
