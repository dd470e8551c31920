// Raising one desktop toast through the toast platform.
#pragma once

#include <string>
#include <string_view>

#include "corvanta/framework/result.h"
#include "corvanta/framework/toast_platform.h"

namespace corvanta::services {

// Builds the document for the raw title and message, creates the toast, registers `on_activated`,
// creates the notifier for `app_id` and shows the toast, then waits 10 ms whatever Show gave. Stops at
// the first failing step and returns its failure.
fw::Status show_toast(fw::ToastPlatform& platform, const std::string& app_id, std::string_view title,
                      std::string_view message, fw::ToastActivated on_activated);

}  // namespace corvanta::services
