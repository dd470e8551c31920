// The UI thread's event loop on the default GLib main context.
#pragma once

#include <glib.h>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "corvanta/framework/platform.h"

namespace corvanta::linux_platform {

// Posted tasks wait in a queue of our own rather than as one GLib source each, so that quit() can drop
// the ones that never ran: dropping breaks the promises of workers that wait for an answer.
class GtkEventLoop final : public fw::EventLoop {
 public:
  GtkEventLoop();  // the constructing thread is the UI thread
  ~GtkEventLoop() override;
  GtkEventLoop(const GtkEventLoop&) = delete;
  GtkEventLoop& operator=(const GtkEventLoop&) = delete;

  bool post(std::function<void()> task) override;
  bool is_ui_thread() const override;
  int run() override;
  void quit(int code) override;

  // Ends the loop for good: later posts fail and queued tasks are dropped unrun.
  void close();

 private:
  static gboolean on_wake(gpointer self) noexcept;
  void run_queued();

  const std::thread::id ui_thread_;
  GMainLoop* main_loop_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  guint wake_source_ = 0;
  std::optional<int> exit_code_;
  bool closed_ = false;
};

}  // namespace corvanta::linux_platform
