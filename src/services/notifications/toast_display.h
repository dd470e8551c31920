// Raising one desktop toast through the toast platform.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "corvanta/framework/result.h"
#include "corvanta/framework/toast_platform.h"

namespace corvanta::services {

// Blocks the calling thread for the given time; the toast display's only clock.
using ToastSleep = std::function<void(std::chrono::milliseconds)>;

// The production clock: the calling thread really sleeps.
void sleep_on_calling_thread(std::chrono::milliseconds duration);

// Builds the document for the raw title and message, creates the toast, registers `on_activated`,
// creates the notifier for `app_id` and shows the toast. Once Show has answered, sleeps 10 ms on the
// thread that answered, whatever Show gave, and then hands Show's result to `done` on that thread. A
// failing step before Show hands its failure to `done` at once, without the wait.
void show_toast(fw::ToastPlatform& platform, const std::string& app_id, std::string_view title,
                std::string_view message, fw::ToastActivated on_activated, ToastSleep sleep,
                std::function<void(fw::Status)> done);

}  // namespace corvanta::services
