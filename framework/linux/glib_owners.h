// RAII owners for GLib objects, shared by every piece of the Linux platform.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <string>

namespace corvanta::linux_platform {

// g_free accepts null, though unique_ptr never calls its deleter on null anyway.
struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
// Takes void* so that one deleter serves GObjectPtr<T> for every GObject type T.
struct GObjectDeleter {
  void operator()(void* p) const { g_object_unref(p); }
};
struct GVariantDeleter {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
struct GHashTableDeleter {
  void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct GMainContextDeleter {
  void operator()(GMainContext* c) const { g_main_context_unref(c); }
};
struct GSourceDeleter {
  void operator()(GSource* s) const { g_source_unref(s); }
};
struct GListDeleter {  // the list only, not its elements
  void operator()(GList* l) const { g_list_free(l); }
};
struct GMainLoopDeleter {
  void operator()(GMainLoop* l) const { g_main_loop_unref(l); }
};

using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;
using GVariantPtr = std::unique_ptr<GVariant, GVariantDeleter>;
using GHashTablePtr = std::unique_ptr<GHashTable, GHashTableDeleter>;
using GMainContextPtr = std::unique_ptr<GMainContext, GMainContextDeleter>;
using GMainLoopPtr = std::unique_ptr<GMainLoop, GMainLoopDeleter>;
using GSourcePtr = std::unique_ptr<GSource, GSourceDeleter>;
using GListPtr = std::unique_ptr<GList, GListDeleter>;

// Owns the GError that a GLib call reports through its GError** argument.
class GErrorSlot {
 public:
  GErrorSlot() = default;
  GErrorSlot(const GErrorSlot&) = delete;
  GErrorSlot& operator=(const GErrorSlot&) = delete;
  ~GErrorSlot() { g_clear_error(&error_); }

  // Clears any earlier error first, so one slot can go to several GLib calls in turn, which need
  // the GError* to be null on entry.
  GError** out() {
    g_clear_error(&error_);
    return &error_;
  }
  const GError* get() const { return error_; }
  explicit operator bool() const { return error_ != nullptr; }
  // Empty when no error was set, so callers can append it to a message without checking first.
  std::string message() const { return error_ ? error_->message : std::string(); }

 private:
  GError* error_ = nullptr;
};

}  // namespace corvanta::linux_platform
