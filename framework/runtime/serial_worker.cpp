#include "corvanta/framework/serial_worker.h"

#include <deque>
#include <mutex>

namespace corvanta::fw {

// Shared with the draining worker, so that the queue outlives a SerialWorker released mid-drain.
struct SerialWorker::Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  bool draining = false;

  void drain() {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex);
        if (tasks.empty()) {
          draining = false;
          return;
        }
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      try {
        task();
      } catch (...) {
        // Each task answers its own failures; the next one still runs.
      }
    }
  }
};

SerialWorker::SerialWorker(Spawn spawn) : spawn_(std::move(spawn)), queue_(std::make_shared<Queue>()) {}

SerialWorker::~SerialWorker() = default;

void SerialWorker::submit(std::function<void()> task) {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->tasks.push_back(std::move(task));
    if (queue_->draining) return;
    queue_->draining = true;
  }
  spawn_([queue = queue_] { queue->drain(); });
}

}  // namespace corvanta::fw
