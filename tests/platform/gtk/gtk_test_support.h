// Helpers for driving the GTK platform from a test: pumping the main context, running page scripts,
// and window entries.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "corvanta/config/window_entry.h"
#include "corvanta/linux/gtk_platform.h"

namespace corvanta::linux_platform::testing {

// Iterates the default main context until `done` holds; false when `timeout` passed first.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Runs `body` as an async function in the page world of `view` and gives its result as JSON text, or
// "error: <message>" when it throws.
std::string run_page_function(WebKitWebView* view, const std::string& body);

// The platform for this test process, with the build tree's web extension; fails the test without a
// display.
std::unique_ptr<GtkPlatform> make_platform();

// A plain visible window entry with the given label.
config::WindowEntry plain_entry(const std::string& label);

}  // namespace corvanta::linux_platform::testing
