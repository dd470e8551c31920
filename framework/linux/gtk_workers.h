// The async runtime: one thread per spawned task, joined once it has ended (at the next spawn) or when the
// platform goes away, with a sleep that the shutdown interrupts.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvanta::linux_platform {

class Workers {
 public:
  Workers() = default;
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  void spawn(std::function<void()> task);
  // Blocks the calling worker; returns early when the workers are stopped.
  void sleep_for(std::chrono::nanoseconds duration);
  // Wakes every sleeper and joins every thread; later sleeps return at once.
  void stop();

 private:
  std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  std::vector<std::thread> threads_;
  std::vector<std::thread::id> ended_;  // threads of threads_ whose task has returned
};

}  // namespace corvanta::linux_platform
