// Work handed off the UI thread that must stay in order: tasks run one at a time, in the order they were
// submitted, on a worker of the async runtime. While tasks are queued one worker drains them; once the
// queue is empty it ends, and the next submission starts another.
#pragma once

#include <functional>
#include <memory>

namespace corvanta::fw {

class SerialWorker {
 public:
  // `spawn` runs a task on a worker thread (the platform's async runtime); a spawn that is dropped
  // (the runtime shutting down) drops the queued tasks with it.
  using Spawn = std::function<void(std::function<void()>)>;
  explicit SerialWorker(Spawn spawn);
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Any thread; returns at once. A task that throws ends only itself.
  void submit(std::function<void()> task);

 private:
  struct Queue;
  Spawn spawn_;
  std::shared_ptr<Queue> queue_;
};

}  // namespace corvanta::fw
