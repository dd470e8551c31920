// Tasks handed off the UI thread that must stay in order: one at a time, in the order submitted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "corvanta/framework/serial_worker.h"
#include "corvanta/inproc/inproc_platform.h"

namespace corvanta::fw {
namespace {

TEST(SerialWorker, RunsTasksOneAtATimeInTheOrderSubmittedOffTheSubmittingThread) {
  inproc::InprocPlatform platform;
  // The worker never runs a task itself: it hands each one to this callback, which starts it on a
  // thread of the in-process platform.
  SerialWorker worker([&](std::function<void()> task) { platform.spawn(std::move(task)); });
  std::mutex mutex;
  std::vector<int> ran;
  std::atomic<int> running = 0;
  std::atomic<bool> overlapped = false;
  std::atomic<bool> on_submitter = false;
  for (int i = 0; i < 50; ++i) {
    worker.submit([&, i] {
      // fetch_add returns the count from before this task entered, so any nonzero value means
      // another task had not yet reached its fetch_sub, and the two overlapped.
      if (running.fetch_add(1) != 0) overlapped = true;
      if (platform.is_ui_thread()) on_submitter = true;
      std::this_thread::yield();
      {
        std::lock_guard lock(mutex);
        ran.push_back(i);
      }
      running.fetch_sub(1);
      // Task 10 throws after recording itself, and the test still expects 11 to 49 to follow in
      // order, so one failing task must not stop the worker.
      if (i == 10) throw std::runtime_error("a task that fails ends only itself");
    });
  }
  // The UI thread keeps pumping until all 50 tasks have recorded themselves; the ASSERT ends the
  // test if pump_until reports false.
  ASSERT_TRUE(platform.probe().pump_until([&] {
    std::lock_guard lock(mutex);
    return ran.size() == 50;
  }));
  std::vector<int> expected(50);
  for (int i = 0; i < 50; ++i) expected[i] = i;
  EXPECT_EQ(ran, expected);
  EXPECT_FALSE(overlapped);
  EXPECT_FALSE(on_submitter);
}

}  // namespace
}  // namespace corvanta::fw
