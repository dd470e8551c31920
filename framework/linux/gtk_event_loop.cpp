#include "gtk_event_loop.h"

#include "gtk_callback_guard.h"

namespace corvanta::linux_platform {

GtkEventLoop::GtkEventLoop()
    : ui_thread_(std::this_thread::get_id()), main_loop_(g_main_loop_new(g_main_context_default(), FALSE)) {}

GtkEventLoop::~GtkEventLoop() {
  close();
  g_main_loop_unref(main_loop_);
}

bool GtkEventLoop::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (closed_ || exit_code_) return false;
  queue_.push_back(std::move(task));
  // One wake-up source at a time; g_idle_add is safe from any thread and wakes the context.
  if (wake_source_ == 0) wake_source_ = g_idle_add_full(G_PRIORITY_DEFAULT, &GtkEventLoop::on_wake, this, nullptr);
  return true;
}

bool GtkEventLoop::is_ui_thread() const { return std::this_thread::get_id() == ui_thread_; }

gboolean GtkEventLoop::on_wake(gpointer self) noexcept {
  auto* loop = static_cast<GtkEventLoop*>(self);
  {
    std::lock_guard lock(loop->mutex_);
    loop->wake_source_ = 0;
  }
  loop->run_queued();
  return G_SOURCE_REMOVE;
}

// Runs the tasks queued so far, in order; tasks they post wait for the next wake-up so that input and
// drawing are not starved. Stops as soon as a task asked the loop to quit.
void GtkEventLoop::run_queued() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  while (!batch.empty()) {
    {
      std::lock_guard lock(mutex_);
      if (exit_code_ || closed_) return;  // the rest of the batch is dropped with it
    }
    auto task = std::move(batch.front());
    batch.pop_front();
    guarded("posted task", [&] { task(); });
  }
}

int GtkEventLoop::run() {
  {
    std::lock_guard lock(mutex_);
    if (exit_code_) return *exit_code_;
  }
  g_main_loop_run(main_loop_);
  std::lock_guard lock(mutex_);
  return exit_code_.value_or(0);
}

void GtkEventLoop::quit(int code) {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    if (exit_code_) return;
    exit_code_ = code;
    dropped.swap(queue_);
  }
  g_main_loop_quit(main_loop_);
}

void GtkEventLoop::close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
    if (wake_source_ != 0) g_source_remove(wake_source_);
    wake_source_ = 0;
  }
}

}  // namespace corvanta::linux_platform
