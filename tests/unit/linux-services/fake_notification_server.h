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
};

class FakeNotificationServer {
 public:
  explicit FakeNotificationServer(ServerOptions options = {});
  ~FakeNotificationServer();
  FakeNotificationServer(const FakeNotificationServer&) = delete;
  FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

  // False when another server had the name already.
  bool owns_name() const { return owns_name_; }
  // The Notify calls, answered or not.
  std::vector<ReceivedNotification> received() const;
  std::size_t unanswered_calls() const;
  // From now on every method call is left unanswered, as by a server that hangs.
  void stall() { stalled_ = true; }
  void emit_action(std::uint32_t id, const char* action) const;
  void emit_closed(std::uint32_t id) const;

 private:
  static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
  void handle_notify(GVariant* parameters, GDBusMethodInvocation* invocation);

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
  std::uint32_t next_id_ = 1;
};

}  // namespace corvanta::linux_platform::testing_server
