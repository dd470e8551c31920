// A thread of its own, with its own GMainContext and session-bus connection, for the calls to one
// daemon: the owner of a well-known bus name (the notification server, the keyring). A call to it ends
// in exactly one way: the daemon answers; its bound runs out; the daemon that was to answer leaves the
// bus or is replaced (the name changes owner, and an answer may then never come); or the worker stops.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace corvanta::linux_platform {

enum class CallEnd { answered, owner_changed, timed_out, stopped };

class DaemonWorker {
 public:
  // Called on the worker thread. For a call that ended otherwise than `answered`, source and result are
  // null and the call's cancellable has been cancelled; an answer that comes later is dropped.
  using Completion = std::function<void(CallEnd end, GObject* source, GAsyncResult* result)>;
  // Hands the call's cancellable, callback and callback data to a GIO-style asynchronous function.
  using Start = std::function<void(GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data)>;
  // Worker thread: a signal of the daemon (its member name and parameters).
  using SignalHandler = std::function<void(const gchar* member, GVariant* parameters)>;
  // Worker thread: the name's owner changed (an empty name: none); the calls of the old owner end next.
  using OwnerChanged = std::function<void(const std::string& old_owner, const std::string& new_owner)>;

  // Starts the thread, which connects to the session bus and follows the name's owner; returns at once.
  DaemonWorker(std::string name, OwnerChanged owner_changed = nullptr);
  // Pending calls end as `stopped` first. May run on the worker thread itself (a completion that held
  // the last reference to the worker's owner): the thread then ends on its own once the running
  // callback returns, and nothing of the owner is called any more.
  ~DaemonWorker();
  DaemonWorker(const DaemonWorker&) = delete;
  DaemonWorker& operator=(const DaemonWorker&) = delete;

  // Any thread; returns at once. Tasks run on the worker thread in the order posted; once the worker
  // stops, they are released without running.
  void post(std::function<void()> task);

  // --- Worker thread only.
  // The connection, or null with connection_error() saying why.
  GDBusConnection* bus() const;
  const std::string& connection_error() const;
  const std::string& name() const;
  // The name's owner as last seen (empty: none).
  const std::string& owner() const;
  // Subscribes to a signal that the name's owner emits.
  void subscribe(const char* interface, const char* member, const char* path, SignalHandler handler);
  // Starts a call to the current owner; without a bound only an owner change or the stop ends it early.
  // A call started while the name has no owner belongs to the daemon that the bus then starts for it.
  void call(std::optional<std::chrono::milliseconds> bound, const Start& start, Completion completion);
  // Called on a worker's thread: its pending calls wait without their bound from now on (the daemon is
  // showing a prompt, which a person may take their time to answer). Nothing on another thread.
  static void lift_bounds_here();
  // Runs `next` once the name has an owner (at once when it has one), or after `grace` without one.
  void when_owned(std::chrono::milliseconds grace, std::function<void()> next);
  // Asks the bus for the name's owner, which also brings owner() up to date: the answer comes after
  // every owner change the bus reported before it.
  void refresh_owner(std::chrono::milliseconds bound, std::function<void(bool asked)> done);

 private:
  struct Core;
  std::shared_ptr<Core> core_;
  std::thread thread_;
};

}  // namespace corvanta::linux_platform
