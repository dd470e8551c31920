/*
 * Runs libsecret calls for a caller thread that blocks until they end. run posts a task to a
 * DaemonWorker made on first use and waits on a promise. start makes sure a service is open
 * through with_service and open, then issues the call under its bound. The finish step turns the
 * answer, or the way the call ended, into a KeyringResult with a reconnect hint. service_,
 * service_owner_ and service_lost_ are shared by these steps, and a lost or missing service is
 * reopened on the next call.
 */
#include "secret_service_connection.h"

#include <future>

#include "corvanta/framework/credential_store.h"
#include "secret_error_mapping.h"
#include "secret_prompting_service.h"

namespace corvanta::linux_platform {
namespace {

// The Secret Service's well-known bus name, whose owner the worker follows.
constexpr char kSecrets[] = "org.freedesktop.secrets";
constexpr std::uint32_t kNoAccess = fw::win32_error::no_such_logon_session;
// How long a reconnection waits for a successor of a keyring that left the bus; short enough that a
// keyring that is simply gone is still answered as such within a second.
constexpr std::chrono::milliseconds kReplacementGrace{500};

// Errors showing that the daemon left the bus or the connection closed ask for a new connection at
// once. Others, such as a timeout, ask for one only if the daemon turns out to have changed.
Reconnect reconnect_after(const GError* error) {
  if (error->domain == G_DBUS_ERROR) {
    switch (error->code) {
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_NO_REPLY:
      case G_DBUS_ERROR_DISCONNECTED:
        return Reconnect::yes;
      default:
        break;
    }
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED))
    return Reconnect::yes;
  return Reconnect::if_daemon_changed;
}

KeyringFailure failure_of(const GError* error) {
  // The third field is true only for a locked collection.
  return {secret_failure_code(error), reconnect_after(error),
          g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED) != FALSE};
}

// A call that ended without the daemon's answer is answered as a keyring out of reach.
KeyringFailure failure_of(CallEnd end) {
  switch (end) {
    case CallEnd::owner_changed:
      return {kNoAccess, Reconnect::yes};
    case CallEnd::timed_out:
      return {kNoAccess, Reconnect::if_daemon_changed};
    case CallEnd::answered:
    case CallEnd::stopped:
      break;
  }
  return {kNoAccess, Reconnect::no};
}

// Frees only the list's links; each item moves into the ItemList.
ItemList take_items(GList* list) {
  ItemList items;
  for (GList* link = list; link != nullptr; link = link->next) items.emplace_back(static_cast<SecretItem*>(link->data));
  g_list_free(list);
  return items;
}

KeyringResult<std::monostate> done_or_failure(gboolean done, const GErrorSlot& error) {
  if (!done) return failure_of(error.get());
  return std::monostate{};
}

}  // namespace

SecretServiceConnection::SecretServiceConnection(std::chrono::milliseconds bound) : bound_(bound) {}

SecretServiceConnection::~SecretServiceConnection() {
  if (!worker_) return;
  // Released on the worker's thread, where it was made; the worker stops after this task.
  worker_->post([this] { service_.reset(); });
  worker_.reset();
}

DaemonWorker& SecretServiceConnection::worker() {
  if (!worker_) {
    worker_ = std::make_unique<DaemonWorker>(kSecrets, [this](const std::string& old_owner, const std::string&) {
      // Only the loss of the owner the service was opened with counts; an empty old owner means
      // the name has just gained an owner.
      if (!old_owner.empty() && old_owner == service_owner_) service_lost_ = true;
    });
  }
  return *worker_;
}

template <class T>
KeyringResult<T> SecretServiceConnection::run(std::optional<std::chrono::milliseconds> bound, Begin begin,
                                              Finish<T> finish) {
  auto answer = std::make_shared<std::promise<KeyringResult<T>>>();
  auto answered = answer->get_future();
  worker().post([this, bound, begin = std::move(begin), finish = std::move(finish), answer] {
    start<T>(bound, begin, finish, [answer](KeyringResult<T> result) { answer->set_value(std::move(result)); });
  });
  try {
    return answered.get();
  } catch (const std::future_error&) {
    return KeyringFailure{kNoAccess, Reconnect::no};  // the worker stopped before it took the call up
  }
}

template <class T>
void SecretServiceConnection::start(std::optional<std::chrono::milliseconds> bound, const Begin& begin,
                                    const Finish<T>& finish, std::function<void(KeyringResult<T>)> done) {
  with_service([this, bound, begin, finish, done](const std::optional<KeyringFailure>& failure) {
    if (failure) return done(*failure);
    worker_->call(
        bound,
        [service = service_.get(), &begin](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
          begin(service, cancellable, callback, data);
        },
        [finish, done](CallEnd end, GObject* source, GAsyncResult* result) {
          // A timeout, an owner change or a stopped worker never reaches `finish`;
          // failure_of(CallEnd) answers it instead.
          if (end != CallEnd::answered) return done(failure_of(end));
          done(finish(source, result));
        });
  });
}

void SecretServiceConnection::with_service(std::function<void(const std::optional<KeyringFailure>& failure)> next) {
  // An open service not marked lost is reused. Otherwise the old one is dropped and its owner
  // forgotten, so a later loss of that old owner cannot mark the new service lost.
  if (service_ && !service_lost_) return next(std::nullopt);
  const bool reconnecting = service_ != nullptr;
  service_.reset();
  service_owner_.clear();
  service_lost_ = false;
  // A keyring that is being replaced (gnome-keyring-daemon --replace) leaves the bus before its successor
  // takes the name: connecting in that moment would make the bus start yet another keyring.
  if (reconnecting) return worker_->when_owned(kReplacementGrace, [this, next] { open(next); });
  open(next);
}

void SecretServiceConnection::open(const std::function<void(const std::optional<KeyringFailure>& failure)>& next) {
  worker_->call(
      bound_,
      [](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        // Opens the service as the prompting subtype, so prompts raised by later calls end with a
        // result or an error, and opens a session for transferring secrets.
        secret_service_open(secret_prompting_service_get_type(), nullptr, SECRET_SERVICE_OPEN_SESSION, cancellable,
                            callback, data);
      },
      [this, next](CallEnd end, GObject*, GAsyncResult* result) {
        if (end != CallEnd::answered) return next(failure_of(end));
        GErrorSlot error;
        service_.reset(secret_service_open_finish(result, error.out()));
        // A failed open is answered as out of reach, with the reconnect hint taken from the error.
        if (!service_) return next(KeyringFailure{kNoAccess, reconnect_after(error.get())});
        GCharPtr owner(g_dbus_proxy_get_name_owner(G_DBUS_PROXY(service_.get())));
        // The owner's unique name is kept so that its departure can be recognised; it stays empty
        // if the proxy reports none, which daemon_changed reads as never connected.
        service_owner_ = owner ? owner.get() : "";
        next(std::nullopt);
      });
}

KeyringResult<ItemList> SecretServiceConnection::search(const SecretSchema& schema, GHashTable* query,
                                                        SecretSearchFlags flags) {
  return run<ItemList>(
      bound_,
      [&schema, query, flags](SecretService* service, GCancellable* cancellable, GAsyncReadyCallback callback,
                              gpointer data) {
        // SECRET_SEARCH_ALL is always added, so every matching item is returned, not only the
        // first.
        secret_service_search(service, &schema, query, static_cast<SecretSearchFlags>(flags | SECRET_SEARCH_ALL),
                              cancellable, callback, data);
      },
      [](GObject* source, GAsyncResult* result) -> KeyringResult<ItemList> {
        GErrorSlot error;
        GList* found = secret_service_search_finish(SECRET_SERVICE(source), result, error.out());
        // The error, not a null list, decides failure: a search that finds nothing returns no list
        // and no error.
        if (error) return failure_of(error.get());
        return take_items(found);
      });
}

KeyringResult<GObjectPtr<SecretCollection>> SecretServiceConnection::default_collection() {
  return run<GObjectPtr<SecretCollection>>(
      bound_,
      [](SecretService* service, GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        secret_collection_for_alias(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, callback,
                                    data);
      },
      [](GObject*, GAsyncResult* result) -> KeyringResult<GObjectPtr<SecretCollection>> {
        GErrorSlot error;
        // With no error, a missing default collection reaches the caller as a null pointer.
        GObjectPtr<SecretCollection> collection(secret_collection_for_alias_finish(result, error.out()));
        if (error) return failure_of(error.get());
        return collection;
      });
}

KeyringResult<std::monostate> SecretServiceConnection::unlock(const std::vector<GObject*>& locked) {
  return run<std::monostate>(
      bound_,
      [&locked](SecretService* service, GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        GListPtr objects;
        for (auto it = locked.rbegin(); it != locked.rend(); ++it) objects.reset(g_list_prepend(objects.release(), *it));
        secret_service_unlock(service, objects.get(), cancellable, callback, data);
      },
      [count = locked.size()](GObject* source, GAsyncResult* result) -> KeyringResult<std::monostate> {
        GErrorSlot error;
        GList* unlocked = nullptr;
        const gint opened = secret_service_unlock_finish(SECRET_SERVICE(source), result, &unlocked, error.out());
        // The unlocked objects themselves are not needed; only their count is compared below.
        g_list_free_full(unlocked, g_object_unref);
        if (error) return failure_of(error.get());
        // Refused or dismissed: the person is not asked a second time.
        if (opened < static_cast<gint>(count)) return KeyringFailure{kNoAccess, Reconnect::no};
        return std::monostate{};
      });
}

KeyringResult<std::monostate> SecretServiceConnection::store(const SecretSchema& schema, GHashTable* attributes,
                                                             const std::string& label, SecretValue* value) {
  // The begin step captures schema, attributes, label and value by reference, which holds because
  // run blocks this caller until the call has ended.
  return run<std::monostate>(
      bound_,
      [&](SecretService* service, GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        // An item with exactly these attributes is replaced in place.
        secret_service_store(service, &schema, attributes, SECRET_COLLECTION_DEFAULT, label.c_str(), value,
                             cancellable, callback, data);
      },
      [](GObject* source, GAsyncResult* result) {
        GErrorSlot error;
        return done_or_failure(secret_service_store_finish(SECRET_SERVICE(source), result, error.out()), error);
      });
}

// Shared by remove and load_secret: `begin` starts the item's own asynchronous call and `finish`
// reports success as a gboolean; the service argument is unused.
KeyringResult<std::monostate> SecretServiceConnection::on_item(SecretItem* item, ItemBegin begin, ItemFinish finish) {
  return run<std::monostate>(
      bound_,
      [item, begin](SecretService*, GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        begin(item, cancellable, callback, data);
      },
      [finish](GObject* source, GAsyncResult* result) {
        GErrorSlot error;
        return done_or_failure(finish(SECRET_ITEM(source), result, error.out()), error);
      });
}

KeyringResult<std::monostate> SecretServiceConnection::remove(SecretItem* item) {
  return on_item(item, secret_item_delete, secret_item_delete_finish);
}

KeyringResult<std::monostate> SecretServiceConnection::load_secret(SecretItem* item) {
  return on_item(item, secret_item_load_secret, secret_item_load_secret_finish);
}

// Asked after every owner change the bus reported before: a daemon that left, or another one in its
// place, is then known.
bool SecretServiceConnection::daemon_changed() {
  // Posted like run, so service_owner_ and service_lost_ are read inside a task on the worker.
  auto answer = std::make_shared<std::promise<bool>>();
  auto answered = answer->get_future();
  worker().post([this, answer] {
    worker_->refresh_owner(bound_, [this, answer](bool asked) {
      // True only if a service was opened before and it was marked lost, its owner could not be
      // asked, or the bus now names another owner. For example, a service opened at :1.42 with the
      // owner now :1.57 gives true.
      answer->set_value(!service_owner_.empty() &&
                        (service_lost_ || !asked || worker_->owner() != service_owner_));
    });
  });
  try {
    return answered.get();
  } catch (const std::future_error&) {
    // A worker that stopped before answering reports no change.
    return false;
  }
}

void SecretServiceConnection::drop() {
  // Marked lost rather than reset, so the next call's with_service reopens the service on the
  // worker and first waits for a replacement.
  worker().post([this] { service_lost_ = true; });
}

}  // namespace corvanta::linux_platform
