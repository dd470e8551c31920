// The event loop and the async runtime: posting from any thread, order, quitting, and shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <future>
#include <thread>
#include <vector>

#include "gtk_test_support.h"

namespace corvanta::linux_platform {
namespace {

using testing::make_platform;

TEST(GtkEventLoop, TasksPostedFromAWorkerRunOnTheUiThreadInOrder) {
  auto platform = make_platform();
  ASSERT_TRUE(platform);
  fw::EventLoop& loop = platform->loop();
  EXPECT_TRUE(loop.is_ui_thread());

  std::vector<int> order;
  std::atomic<bool> worker_saw_ui_thread{true};
  platform->spawn([&] {
    worker_saw_ui_thread = loop.is_ui_thread();
    for (int i = 0; i < 100; ++i) {
      loop.post([&, i] {
        EXPECT_TRUE(loop.is_ui_thread());
        order.push_back(i);
      });
    }
    loop.post([&] { loop.quit(7); });
  });
  EXPECT_EQ(loop.run(), 7);
  EXPECT_FALSE(worker_saw_ui_thread);
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(GtkEventLoop, QuitEndsRunAfterTheCurrentTaskAndDropsTheRest) {
  auto platform = make_platform();
  ASSERT_TRUE(platform);
  fw::EventLoop& loop = platform->loop();
  bool later_ran = false;
  std::future<void> answer;
  auto promise = std::make_shared<std::promise<void>>();
  answer = promise->get_future();
  bool after_quit_in_same_task = false;
  loop.post([&] {
    loop.quit(3);
    after_quit_in_same_task = true;
  });
  loop.post([&, promise = std::move(promise)] {
    later_ran = true;
    promise->set_value();
  });
  EXPECT_EQ(loop.run(), 3);
  EXPECT_TRUE(after_quit_in_same_task);
  EXPECT_FALSE(later_ran);
  // The dropped task broke its promise, which is how a waiting worker learns the loop is gone.
  EXPECT_THROW(answer.get(), std::future_error);
  EXPECT_FALSE(loop.post([] {}));
}

TEST(GtkEventLoop, AWorkerWaitingForTheUiThreadIsReleasedAtShutdown) {
  auto platform = make_platform();
  ASSERT_TRUE(platform);
  std::promise<bool> outcome;
  auto seen = outcome.get_future();
  GtkPlatform* runtime = platform.get();
  platform->spawn([&, runtime] {
    runtime->sleep_for(std::chrono::hours(1));  // interrupted by the shutdown
    outcome.set_value(true);
  });
  platform.reset();  // joins the worker
  EXPECT_TRUE(seen.get());
}

TEST(GtkEventLoop, SleepForWaitsOnTheWorker) {
  auto platform = make_platform();
  ASSERT_TRUE(platform);
  fw::EventLoop& loop = platform->loop();
  platform->spawn([&] {
    const auto start = std::chrono::steady_clock::now();
    platform->sleep_for(std::chrono::milliseconds(50));
    const bool slept = std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(50);
    loop.post([&loop, slept] { loop.quit(slept ? 0 : 1); });
  });
  EXPECT_EQ(loop.run(), 0);
}

// The process's mapped memory, in KiB: an ended thread that nobody joined keeps its stack mapped.
long mapped_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
  return -1;
}

// As the credential worker does once per burst of calls: a program that spawns now and then does not
// keep the stack of every task it ever spawned.
TEST(GtkEventLoop, StacksOfEndedTasksDoNotPileUp) {
  auto platform = make_platform();
  ASSERT_TRUE(platform);
  auto spawn_and_wait = [&](int tasks) {
    for (int i = 0; i < tasks; ++i) {
      std::promise<void> ran;
      auto done = ran.get_future();
      platform->spawn([&ran] { ran.set_value(); });
      done.wait();
    }
  };
  // The first threads also make the allocator's per-thread arenas (64 MiB of address space each, more
  // of them where tasks overlap on few processors): measured from after those.
  spawn_and_wait(20);
  const long before = mapped_kib();
  spawn_and_wait(100);
  // A hundred stacks of 8 MiB would be 800 MiB; a few are kept for reuse.
  EXPECT_LT(mapped_kib() - before, 100 * 1024);
}

}  // namespace
}  // namespace corvanta::linux_platform
