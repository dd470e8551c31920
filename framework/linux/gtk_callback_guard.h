// Keeps C++ exceptions from crossing the C frames of GTK, WebKit and GLib callbacks.
#pragma once

#include <glib.h>

#include <exception>
#include <utility>

namespace corvanta::linux_platform {

// Runs `body`; an exception is reported on the GLib log and becomes `fallback`.
template <class R, class F>
R guarded(const char* where, R fallback, F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (const std::exception& error) {
    g_warning("%s: %s", where, error.what());
  } catch (...) {
    g_warning("%s: unknown exception", where);
  }
  return fallback;
}

template <class F>
void guarded(const char* where, F&& body) noexcept {
  guarded<bool>(where, false, [&] {
    std::forward<F>(body)();
    return true;
  });
}

}  // namespace corvanta::linux_platform
