#include "gtk_workers.h"

#include "gtk_callback_guard.h"

namespace corvanta::linux_platform {

Workers::~Workers() { stop(); }

void Workers::spawn(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  threads_.emplace_back([task = std::move(task)] { guarded("spawned task", task); });
}

void Workers::sleep_for(std::chrono::nanoseconds duration) {
  std::unique_lock lock(mutex_);
  stopping_.wait_for(lock, duration, [&] { return stopped_; });
}

void Workers::stop() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    threads.swap(threads_);
  }
  stopping_.notify_all();
  for (auto& thread : threads) thread.join();
}

}  // namespace corvanta::linux_platform
