/*
 * Runs the calls to one bus name's owner on a dedicated thread, which runs Core on a GMainContext
 * of its own, connects to the session bus and tracks the name's owner through NameOwnerChanged.
 * Each call becomes a Call in the pending list, and end() is the single place where it leaves that
 * list, whether by answer, timer, owner change or stop, so its completion runs at most once. The
 * worker and the thread lambda both hold the Core by shared_ptr, so callbacks still find it when
 * the worker is destroyed on its own thread. Other threads reach it through post() and the
 * destructor, which attach idle sources to its context.
 */
#include "daemon_worker.h"

#include <list>
#include <vector>

#include "glib_owners.h"

namespace corvanta::linux_platform {
namespace {

// The bus daemon's own name, used as destination and interface, and recorded as the owner of calls
// that the bus itself answers.
constexpr const char* kBus = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";

// Nothing may unwind into GLib: a callback that throws has answered its own failure.
template <class Callback>
void guarded(Callback&& callback) {
  try {
    callback();
  } catch (...) {
  }
}

// Owns a std::function handed to GLib as callback data.
template <class Function>
gpointer boxed(Function function) {
  // The heap copy is freed by unbox<Function> as the GDestroyNotify, or by on_answer's unique_ptr
  // for answer data, so the Function type must match on both sides.
  return new Function(std::move(function));
}
template <class Function>
void unbox(gpointer data) {
  delete static_cast<Function*>(data);
}

}  // namespace

// Shared by the worker and its thread: whatever a callback reaches stays valid until the thread has
// ended, also when the worker was released on its own thread.
struct DaemonWorker::Core {
  // One in-flight call, shared by the pending list, its timer's data and the answer callback's
  // data, so it outlives whichever of them lets go first.
  struct Call {
    Core* core;
    std::string owner;  // the daemon that is to answer; empty while the bus starts one
    // end() cancels it for every outcome except answered, so the GIO operation is aborted once
    // nothing waits for it.
    GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    GSourcePtr timer;
    Completion completion;
    // Set by the first end(); later ends, such as an answer arriving after the bound ran out,
    // return at once.
    bool ended = false;
  };
  using CallPtr = std::shared_ptr<Call>;
  // A when_owned request; next is cleared once it runs, which marks the waiter as woken for both
  // its timer and wake_waiters().
  struct Waiter {
    GSourcePtr timer;
    std::function<void()> next;
  };
  using WaiterPtr = std::shared_ptr<Waiter>;

  // A fresh context rather than the default one, so sources attached to it run only on the worker
  // thread's loop.
  Core(std::string watched, OwnerChanged on_owner_changed)
      : name(std::move(watched)),
        owner_changed(std::move(on_owner_changed)),
        context(g_main_context_new()),
        loop(g_main_loop_new(context.get(), FALSE)) {}

  const std::string name;
  const OwnerChanged owner_changed;
  const GMainContextPtr context;
  const GMainLoopPtr loop;
  // Worker thread only from here on.
  GObjectPtr<GDBusConnection> bus;
  std::string connection_error;
  std::string owner;
  // Every signal subscription, including the NameOwnerChanged one; run() unsubscribes them after
  // the loop ends.
  std::vector<guint> subscription_ids;
  // Calls not yet ended, in start order; stop() ends them front to back.
  std::list<CallPtr> pending;
  std::list<WaiterPtr> waiters;  // for the name to have an owner
  // Set once by stop(); it is checked again after user callbacks, because a completion may have
  // released the worker.
  bool stopping = false;

  // Set only on the worker thread, so lift_bounds_here() finds the core of the thread it runs on,
  // and none on any other thread.
  static thread_local Core* running_here;

  // The context becomes thread default before connect(), so the connection and its subscriptions
  // dispatch their callbacks on this loop.
  static void run(const std::shared_ptr<Core>& core) {
    running_here = core.get();
    g_main_context_push_thread_default(core->context.get());
    core->connect();
    // Blocks until stop() quits the loop.
    g_main_loop_run(core->loop.get());
    // Unsubscribed on this thread, so no handler runs after this point.
    for (guint id : core->subscription_ids) g_dbus_connection_signal_unsubscribe(core->bus.get(), id);
    if (core->bus) g_dbus_connection_close_sync(core->bus.get(), nullptr, nullptr);
    g_main_context_pop_thread_default(core->context.get());
  }

  // A connection of our own: its signals and answers are dispatched to this thread only.
  void connect() {
    GErrorSlot error;
    GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    if (address) {
      // AUTHENTICATION_CLIENT performs the client side of the handshake, and
      // MESSAGE_BUS_CONNECTION registers with the bus so the connection can send calls and receive
      // signals.
      bus.reset(g_dbus_connection_new_for_address_sync(
          address.get(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, error.out()));
    }
    // Either failure leaves its message in the one GErrorSlot, because out() clears the earlier
    // error before each call.
    if (!bus) {
      connection_error = "no session bus: " + error.message();
      return;
    }
    // arg0 is matched against the watched name, so only that name's owner changes arrive here.
    subscription_ids.push_back(g_dbus_connection_signal_subscribe(
        bus.get(), kBus, kBus, "NameOwnerChanged", kBusPath, name.c_str(), G_DBUS_SIGNAL_FLAGS_NONE,
        on_name_owner_changed, this, nullptr));
    // The owner is queried after subscribing, so a change right after the query still arrives as a
    // signal; when the name has no owner the call fails and owner stays empty.
    GVariantPtr reply(g_dbus_connection_call_sync(bus.get(), kBus, kBusPath, kBus, "GetNameOwner",
                                                  g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(s)"),
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
    if (reply) {
      const gchar* current = nullptr;
      g_variant_get(reply.get(), "(&s)", &current);
      owner = current;
    }
  }

  static void on_name_owner_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                    GVariant* parameters, gpointer data) {
    auto* core = static_cast<Core*>(data);
    // Parameters of an unexpected type are ignored rather than read.
    if (core->stopping || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
    const gchar* old_owner = nullptr;
    const gchar* new_owner = nullptr;
    g_variant_get(parameters, "(&s&s&s)", nullptr, &old_owner, &new_owner);
    core->change_owner(old_owner, new_owner);
  }

  // The owner's handler first, so that a call it ends may start again on what the handler reset.
  void change_owner(const std::string& old_owner, const std::string& new_owner) {
    // Updated before the handler runs, so the handler already sees owner() at the new value.
    owner = new_owner;
    if (owner_changed) guarded([&] { owner_changed(old_owner, new_owner); });
    if (stopping) return;
    // A copy, because end() removes calls from pending and completions may start new calls while
    // this loop runs; those are not visited.
    const std::vector<CallPtr> affected(pending.begin(), pending.end());
    for (const auto& call : affected) {
      // Example: a call started while nobody owned the name has an empty owner, so the change from
      // "" to ":1.42" adopts it, and a later change away from ":1.42" ends it.
      if (call->owner.empty()) {
        call->owner = new_owner;  // the daemon the bus started for it
      } else if (call->owner == old_owner) {
        end(call, CallEnd::owner_changed, nullptr, nullptr);
        if (stopping) return;  // a completion released the worker
      }
    }
    // Waiters run only once someone owns the name; a change to no owner leaves them to their grace
    // timers.
    if (!new_owner.empty()) wake_waiters();
  }

  void wait_for_owner(std::chrono::milliseconds grace, std::function<void()> next) {
    // With an owner already, or while stopping, next runs synchronously inside this call.
    if (!owner.empty() || stopping) return next();
    auto waiter = std::make_shared<Waiter>();
    waiter->next = std::move(next);
    // The timer's data holds the core and the waiter, and the waiter also sits in waiters, so
    // whichever comes first, timer or owner, runs next.
    waiter->timer.reset(g_timeout_source_new(static_cast<guint>(grace.count())));
    g_source_set_callback(
        waiter->timer.get(),
        [](gpointer data) -> gboolean {
          auto& [core, waited] = *static_cast<std::pair<Core*, WaiterPtr>*>(data);
          core->wake(waited);
          return G_SOURCE_REMOVE;
        },
        boxed(std::pair<Core*, WaiterPtr>(this, waiter)), unbox<std::pair<Core*, WaiterPtr>>);
    g_source_attach(waiter->timer.get(), context.get());
    waiters.push_back(waiter);
  }

  // Returns at once for a waiter already woken; otherwise it destroys the timer so it cannot fire
  // again, and moves next out before calling it so a reentrant wake finds it empty.
  void wake(const WaiterPtr& waiter) {
    if (!waiter->next) return;
    g_source_destroy(waiter->timer.get());
    waiters.remove(waiter);
    auto next = std::move(waiter->next);
    waiter->next = nullptr;
    guarded(next);
  }

  void wake_waiters() {
    // Loops on front() rather than iterating, since each wake() removes its waiter and next may
    // add or remove others.
    while (!waiters.empty()) {
      const WaiterPtr waiter = waiters.front();  // wake() takes it out of the list
      wake(waiter);
    }
  }

  // Who answers a call: the daemon (whose owner change ends it), or the bus itself.
  enum class Answerer { daemon, bus };

  // For Answerer::bus the call records kBus instead of the daemon's owner, so owner changes of the
  // watched name leave it running.
  void start(std::optional<std::chrono::milliseconds> bound, const Start& begin, Completion completion,
             Answerer answerer = Answerer::daemon) {
    auto call = std::make_shared<Call>();
    call->core = this;
    call->owner = answerer == Answerer::daemon ? owner : kBus;
    call->completion = std::move(completion);
    // A call started after stop still gets exactly one completion, as stopped, before start
    // returns.
    if (stopping) return end(call, CallEnd::stopped, nullptr, nullptr);
    pending.push_back(call);
    if (bound) {
      // Example: a bound of 500 ms adds a 500 ms timeout source whose data is another reference to
      // the call; if the answer comes first, end() destroys the timer and unbox releases that
      // reference.
      call->timer.reset(g_timeout_source_new(static_cast<guint>(bound->count())));
      g_source_set_callback(
          call->timer.get(),
          [](gpointer data) -> gboolean {
            const CallPtr& timed_out = *static_cast<CallPtr*>(data);
            timed_out->core->end(timed_out, CallEnd::timed_out, nullptr, nullptr);
            return G_SOURCE_REMOVE;
          },
          boxed(call), unbox<CallPtr>);
      g_source_attach(call->timer.get(), context.get());
    }
    // begin receives another boxed reference to the call as callback data, which on_answer takes
    // back.
    guarded([&] { begin(call->cancellable.get(), on_answer, boxed(call)); });
  }

  // Answers come on the worker's loop only, while the core lives. One that comes after its call ended
  // (an owner change, the bound) is dropped.
  static void on_answer(GObject* source, GAsyncResult* result, gpointer data) {
    // Ownership is taken first, so the boxed reference is freed however end() goes, also for an
    // answer that comes after the call already ended.
    std::unique_ptr<CallPtr> call(static_cast<CallPtr*>(data));
    (*call)->core->end(*call, CallEnd::answered, source, result);
  }

  // The call is marked ended, its timer stopped, it is removed from pending and it is cancelled
  // unless answered, all before the completion runs, so a completion that starts calls or stops
  // the worker finds consistent state.
  void end(const CallPtr& call, CallEnd how, GObject* source, GAsyncResult* result) {
    if (call->ended) return;
    call->ended = true;
    if (call->timer) g_source_destroy(call->timer.get());
    pending.remove(call);
    if (how != CallEnd::answered) g_cancellable_cancel(call->cancellable.get());
    // Moved out so the completion's captures are released when this returns, not when the last
    // reference to the call goes.
    auto completion = std::move(call->completion);
    guarded([&] { completion(how, source, result); });
  }

  // At most once: pending calls end as stopped, then the loop, once the running callback returns.
  void stop() {
    if (stopping) return;
    stopping = true;
    // A completion may start new calls, but start() sees stopping and ends them at once without
    // adding them, so this loop terminates.
    while (!pending.empty()) {
      const CallPtr call = pending.front();  // end() takes it out of the list
      end(call, CallEnd::stopped, nullptr, nullptr);
    }
    // Every waiter's next runs now, without waiting for an owner.
    wake_waiters();
    g_main_loop_quit(loop.get());
  }

  // With the timers destroyed, only owner changes and stop end these calls early; a call started
  // later still gets its own bound.
  void lift_bounds() {
    for (const auto& call : pending) {
      if (call->timer) g_source_destroy(call->timer.get());
      call->timer.reset();
    }
  }

  // Attaching to the core's context is how other threads hand work to the worker; the source's
  // destroy notify frees the task whether or not it ran.
  void attach_idle(std::function<void()> task) {
    // GSourcePtr drops this reference after the attach, while the context keeps its own.
    GSourcePtr source(g_idle_source_new());
    g_source_set_callback(
        source.get(),
        [](gpointer data) -> gboolean {
          guarded(*static_cast<std::function<void()>*>(data));
          return G_SOURCE_REMOVE;
        },
        boxed(std::move(task)), unbox<std::function<void()>>);
    g_source_attach(source.get(), context.get());
  }
};

thread_local DaemonWorker::Core* DaemonWorker::Core::running_here = nullptr;

// The thread lambda holds its own shared_ptr to the core, so the core stays alive until run()
// returns even after the worker is gone.
DaemonWorker::DaemonWorker(std::string name, OwnerChanged owner_changed)
    : core_(std::make_shared<Core>(std::move(name), std::move(owner_changed))),
      thread_([core = core_] { Core::run(core); }) {}

DaemonWorker::~DaemonWorker() {
  // Joining on the worker thread would never return, so stop() runs directly and the thread is
  // detached; it finishes once the current callback returns to the loop.
  if (std::this_thread::get_id() == thread_.get_id()) {
    core_->stop();
    thread_.detach();
    return;
  }
  // From any other thread, stop is queued on the worker's context and runs between callbacks
  // there, and join waits for run() to return.
  core_->attach_idle([core = core_.get()] { core->stop(); });
  thread_.join();
}

void DaemonWorker::post(std::function<void()> task) {
  core_->attach_idle([core = core_.get(), task = std::move(task)] {
    // A task that runs after stop() is skipped, and its source's destroy notify releases it.
    if (!core->stopping) task();
  });
}

GDBusConnection* DaemonWorker::bus() const { return core_->bus.get(); }
const std::string& DaemonWorker::connection_error() const { return core_->connection_error; }
const std::string& DaemonWorker::name() const { return core_->name; }
const std::string& DaemonWorker::owner() const { return core_->owner; }

// Does nothing without a connection; the sender is matched on the watched name.
void DaemonWorker::subscribe(const char* interface, const char* member, const char* path, SignalHandler handler) {
  if (!core_->bus) return;
  struct Subscriber {
    Core* core;
    SignalHandler handler;
  };
  core_->subscription_ids.push_back(g_dbus_connection_signal_subscribe(
      core_->bus.get(), core_->name.c_str(), interface, member, path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant* parameters,
         gpointer data) {
        auto* subscriber = static_cast<Subscriber*>(data);
        // Signals that were already queued when stop() ran are dropped.
        if (!subscriber->core->stopping) guarded([&] { subscriber->handler(signal, parameters); });
      },
      new Subscriber{core_.get(), std::move(handler)}, unbox<Subscriber>));
}

void DaemonWorker::call(std::optional<std::chrono::milliseconds> bound, const Start& start, Completion completion) {
  core_->start(bound, start, std::move(completion));
}

void DaemonWorker::lift_bounds_here() {
  // Reads the thread-local, so it reaches only the core running on the calling thread.
  if (Core::running_here != nullptr) Core::running_here->lift_bounds();
}

void DaemonWorker::when_owned(std::chrono::milliseconds grace, std::function<void()> next) {
  core_->wait_for_owner(grace, std::move(next));
}

void DaemonWorker::refresh_owner(std::chrono::milliseconds bound, std::function<void(bool asked)> done) {
  // Without a connection, done(false) runs synchronously.
  if (!core_->bus) return done(false);
  // Captures the raw connection, which the core owns until run() closes it.
  auto start = [bus = core_->bus.get(), name = core_->name](GCancellable* cancellable, GAsyncReadyCallback callback,
                                                            gpointer data) {
    g_dbus_connection_call(bus, kBus, kBusPath, kBus, "GetNameOwner", g_variant_new("(s)", name.c_str()),
                           G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable, callback, data);
  };
  // The bus answers this call, so owner changes of the name do not end it; done(true) means the
  // bus replied, with or without an owner.
  core_->start(bound, start, [done = std::move(done)](CallEnd end, GObject* source, GAsyncResult* result) {
    if (end != CallEnd::answered) return done(false);
    GErrorSlot error;
    GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
    // A name without an owner is an answer too.
    done(reply || g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER));
  }, Core::Answerer::bus);
}

}  // namespace corvanta::linux_platform
