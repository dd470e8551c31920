// A page call answered, or dropped, on another thread: the platform's reply, and all it holds of the
// page, is called and released on the UI thread only.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "corvanta/framework/invoke.h"
#include "ui_thread_reply.h"

namespace corvanta::fw {
namespace {

// A UI thread of its own. A task posted from another thread is run and released by the UI thread
// before post returns: the poster then holds on to whatever it did not hand over.
class HandOffLoop final : public EventLoop {
 public:
  HandOffLoop() : ui_([this] { serve(); }) {}
  ~HandOffLoop() override {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    changed_.notify_all();
    ui_.join();
  }

  bool post(std::function<void()> task) override {
    std::unique_lock lock(mutex_);
    const auto ticket = ++posted_;
    tasks_.push_back(std::move(task));
    changed_.notify_all();
    changed_.wait(lock, [&] { return done_ >= ticket; });
    return true;
  }
  bool is_ui_thread() const override { return std::this_thread::get_id() == ui_.get_id(); }
  int run() override { return 0; }
  void quit(int) override {}
  std::thread::id ui_thread() const { return ui_.get_id(); }

 private:
  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return ending_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      {
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
      }  // released here, on the UI thread
      lock.lock();
      ++done_;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> tasks_;
  std::uint64_t posted_ = 0;
  std::uint64_t done_ = 0;
  bool ending_ = false;
  std::thread ui_;
};

// Stands for the page's objects that the platform's reply holds.
class PageObjects {
 public:
  explicit PageObjects(std::thread::id& released_on) : released_on_(released_on) {}
  PageObjects(const PageObjects&) = delete;
  PageObjects& operator=(const PageObjects&) = delete;
  ~PageObjects() { released_on_ = std::this_thread::get_id(); }

 private:
  std::thread::id& released_on_;
};

struct Seen {
  std::thread::id released_on;
  std::thread::id called_on;
  std::string json;
};

Resolver resolver_for(HandOffLoop& loop, Seen& seen) {
  auto objects = std::make_shared<PageObjects>(seen.released_on);
  return Resolver(answered_on_ui_thread(loop, [&seen, objects](bool, std::string json) {
    seen.called_on = std::this_thread::get_id();
    seen.json = std::move(json);
  }));
}

TEST(UiThreadReply, AnAnswerFromAnotherThreadIsCalledAndReleasedOnTheUiThread) {
  HandOffLoop loop;
  Seen seen;
  Resolver resolver = resolver_for(loop, seen);
  std::thread([&] { resolver.resolve("done"); }).join();
  EXPECT_EQ(seen.json, "\"done\"");
  EXPECT_EQ(seen.called_on, loop.ui_thread());
  EXPECT_EQ(seen.released_on, loop.ui_thread());
}

TEST(UiThreadReply, ACallDroppedOnAnotherThreadIsReleasedOnTheUiThread) {
  HandOffLoop loop;
  Seen seen;
  auto resolver = std::make_unique<Resolver>(resolver_for(loop, seen));
  std::thread([&] { resolver.reset(); }).join();
  EXPECT_EQ(seen.called_on, std::thread::id());
  EXPECT_EQ(seen.released_on, loop.ui_thread());
}

}  // namespace
}  // namespace corvanta::fw
