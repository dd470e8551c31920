// Show's answer, waited for on the calling thread: the toast tests' view of an asynchronous Show.
#pragma once

#include <chrono>
#include <future>
#include <memory>

#include "corvanta/framework/toast_platform.h"

namespace corvanta::linux_platform::testing_server {

// A lost answer fails after 30 s instead of hanging the test.
inline fw::Status show_and_wait(fw::ToastNotifier& notifier, fw::ToastNotification& toast) {
  auto answer = std::make_shared<std::promise<fw::Status>>();
  auto answered = answer->get_future();
  notifier.show(toast, [answer](fw::Status status) { answer->set_value(std::move(status)); });
  if (answered.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return fw::Error{"Show never answered"};
  return answered.get();
}

}  // namespace corvanta::linux_platform::testing_server
