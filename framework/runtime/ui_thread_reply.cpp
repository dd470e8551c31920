#include "ui_thread_reply.h"

#include <memory>
#include <utility>

namespace corvanta::fw {
namespace {

// The one holder of the platform's reply until it is called or released, either on the UI thread.
class UiThreadReply {
 public:
  UiThreadReply(EventLoop& loop, ReplyFn reply) : loop_(loop), reply_(std::move(reply)) {}
  UiThreadReply(const UiThreadReply&) = delete;
  UiThreadReply& operator=(const UiThreadReply&) = delete;
  ~UiThreadReply() {
    // A loop that has ended releases the task where it refuses it: the process is ending anyway.
    if (reply_ && !loop_.is_ui_thread()) (void)loop_.post([reply = std::move(reply_)] {});
  }

  void answer(bool ok, std::string json_text) {
    if (!reply_) return;
    if (loop_.is_ui_thread()) return std::exchange(reply_, nullptr)(ok, std::move(json_text));
    (void)loop_.post([reply = std::exchange(reply_, nullptr), ok, json_text = std::move(json_text)]() mutable {
      reply(ok, std::move(json_text));
    });
  }

 private:
  EventLoop& loop_;
  ReplyFn reply_;
};

}  // namespace

ReplyFn answered_on_ui_thread(EventLoop& loop, ReplyFn reply) {
  auto holder = std::make_shared<UiThreadReply>(loop, std::move(reply));
  return [holder](bool ok, std::string json_text) { holder->answer(ok, std::move(json_text)); };
}

}  // namespace corvanta::fw
