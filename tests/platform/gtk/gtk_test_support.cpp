/*
 * Test helpers that drive GLib's default main context by hand. pump_until spins that context until
 * a predicate holds or a deadline passes. run_page_function builds on pump_until to wait for an
 * asynchronous WebKit script call whose callback fills a result held on the caller's stack.
 * make_platform and plain_entry give each test a platform built with the web extension folder and
 * a minimal window entry.
 */
#include "gtk_test_support.h"

#include <gtest/gtest.h>

#include "glib_owners.h"

namespace corvanta::linux_platform::testing {

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // A ticking source keeps the blocking iteration from sleeping past the deadline.
  guint tick = g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  // The predicate is checked before any iteration, so a condition that already holds returns at
  // once without pumping.
  bool reached = done();
  while (!reached && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    reached = done();
  }
  // Without this removal every call would leave another 10 ms source running on the default
  // context.
  g_source_remove(tick);
  return reached;
}

std::string run_page_function(WebKitWebView* view, const std::string& body) {
  struct Outcome {
    bool done = false;
    std::string text;
  } outcome;
  // The callback reaches `outcome` through the user-data pointer and sets done last, which is what
  // the wait below watches.
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Outcome*>(data);
        GErrorSlot error;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, error.out());
        if (!value) {
          out->text = "error: " + error.message();
        } else {
          // undefined has no JSON form, so it is spelled out; any other value becomes its JSON
          // text, e.g. a returned {a: 1} gives {"a":1}.
          GCharPtr json(jsc_value_is_undefined(value) ? g_strdup("undefined") : jsc_value_to_json(value, 0));
          out->text = json ? json.get() : "null";
          g_object_unref(value);
        }
        out->done = true;
      },
      &outcome);
  // The wait uses pump_until's default 20 s timeout.
  if (!pump_until([&] { return outcome.done; })) return "error: no answer";
  return outcome.text;
}

std::unique_ptr<GtkPlatform> make_platform() {
  auto platform = GtkPlatform::create(CORVANTA_WEB_EXTENSION_FOLDER);
  if (!platform) {
    ADD_FAILURE() << platform.error().message;
    return nullptr;
  }
  return std::move(platform).value();
}

config::WindowEntry plain_entry(const std::string& label) {
  config::WindowEntry entry;
  entry.label = label;
  entry.width = 400;
  entry.height = 300;
  return entry;
}

}  // namespace corvanta::linux_platform::testing
