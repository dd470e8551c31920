#include "gtk_workers.h"

#include "gtk_callback_guard.h"

namespace corvanta::linux_platform {

Workers::~Workers() { stop(); }

// Threads whose task has ended are joined at the next spawn, so that a program that spawns now and then
// (the credential worker, once per burst of calls) does not collect ended threads for its whole life.
void Workers::spawn(std::function<void()> task) {
  std::vector<std::thread> ended;
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    for (auto it = threads_.begin(); it != threads_.end();) {
      if (std::erase(ended_, it->get_id()) > 0) {
        ended.push_back(std::move(*it));
        it = threads_.erase(it);
      } else {
        ++it;
      }
    }
    threads_.emplace_back([this, task = std::move(task)] {
      guarded("spawned task", task);
      std::lock_guard ending(mutex_);
      ended_.push_back(std::this_thread::get_id());
    });
  }
  for (auto& thread : ended) thread.join();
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
