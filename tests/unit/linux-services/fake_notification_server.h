// A notification server for tests: owns org.freedesktop.Notifications on the session bus, records each
// Notify call, and emits ActionInvoked and NotificationClosed when the test asks.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvanta::linux_platform::testing_server {

struct ReceivedNotification {
  std::uint32_t id = 0;
  std::string app_name;
  std::string summary;
  std::string body;
  std::vector<std::string> actions;
  std::map<std::string, std::string> hints;  // values printed as GVariant text
};

struct ServerOptions {
  bool body_markup = false;         // advertise the "body-markup" capability
  bool click_before_reply = false;  // emit ActionInvoked(id, "default") before answering Notify
  std::uint32_t closed_before_reply = 0;  // emit NotificationClosed(id) before answering the first N Notify
  bool queue_for_name = false;  // wait in the bus's queue for the name while another server has it
};

class FakeNotificationServer {
 public:
  explicit FakeNotificationServer(ServerOptions options = {});
  ~FakeNotificationServer();
  FakeNotificationServer(const FakeNotificationServer&) = delete;
  FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

  // False when another server had the name already (and the server does not queue for it).
  bool owns_name() const { return owns_name_; }
  // The Notify calls, answered or not.
  std::vector<ReceivedNotification> received() const;
  std::size_t unanswered_calls() const;
  // From now on every method call is left unanswered, as by a server that hangs.
  void stall() { stalled_ = true; }
  void emit_action(std::uint32_t id, const char* action) const;
  void emit_closed(std::uint32_t id) const;
  // Gives the name up while this server stays on the bus, as a server that another one replaced.
  void release_name() const;
  // Answers the GetCapabilities calls left unanswered while stalled.
  void answer_stalled_capability_calls();

 private:
  static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
  void handle_notify(GVariant* parameters, GDBusMethodInvocation* invocation);
  void answer_capabilities(GDBusMethodInvocation* invocation) const;

  ServerOptions options_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  guint registration_ = 0;
  bool owns_name_ = false;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<ReceivedNotification> received_;
  std::atomic<bool> stalled_ = false;
  std::vector<GDBusMethodInvocation*> unanswered_;
  std::vector<GDBusMethodInvocation*> unanswered_capability_calls_;
  std::uint32_t next_id_ = 1;
};

}  // namespace corvanta::linux_platform::testing_server
