// The store's own connection to the Secret Service. libsecret's asynchronous calls run on a daemon
// worker of the connection's (its own thread and main context); each call of this class waits for its
// call's end on the calling thread, which must not be that worker's. No call waits forever: one ends
// when the daemon that is to answer leaves the bus or is replaced, or after a bound; once the daemon
// shows a prompt (which a person may be typing into), only the daemon leaving ends the call.
#pragma once

#include <libsecret/secret.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "daemon_worker.h"
#include "glib_owners.h"

namespace corvanta::linux_platform {

// Whether a call that failed may succeed on a fresh connection.
enum class Reconnect {
  no,                 // the keyring's own answer: refused, dismissed, not found
  yes,                // the session or its daemon is gone: no such name, no reply, an item without its secret
  if_daemon_changed,  // anything else, such as no answer in time: only when another daemon now has the name
};

struct KeyringFailure {
  std::uint32_t code;  // as fw::CredentialStoreFailure
  Reconnect reconnect;
  bool locked = false;  // the keyring said the collection or item is locked
};

template <class T>
using KeyringResult = std::variant<T, KeyringFailure>;

using ItemList = std::vector<GObjectPtr<SecretItem>>;

class SecretServiceConnection {
 public:
  // `bound`: how long a call may wait for a daemon that shows no prompt. Nothing starts before the first
  // call.
  explicit SecretServiceConnection(std::chrono::milliseconds bound);
  ~SecretServiceConnection();
  SecretServiceConnection(const SecretServiceConnection&) = delete;
  SecretServiceConnection& operator=(const SecretServiceConnection&) = delete;

  // Every call below connects first when there is no open session, or its daemon has left the bus.
  // Every item of the schema's query, locked ones included (their secrets not loaded).
  KeyringResult<ItemList> search(const SecretSchema& schema, GHashTable* query, SecretSearchFlags flags);
  // The collection that records are written into; null when the keyring has none.
  KeyringResult<GObjectPtr<SecretCollection>> default_collection();
  // Items or collections, each locked; refused (no access, not retried) when one stays locked.
  KeyringResult<std::monostate> unlock(const std::vector<GObject*>& locked);
  KeyringResult<std::monostate> store(const SecretSchema& schema, GHashTable* attributes, const std::string& label,
                                      SecretValue* value);
  KeyringResult<std::monostate> remove(SecretItem* item);
  KeyringResult<std::monostate> load_secret(SecretItem* item);

  // Whether the daemon that holds our session has left the bus or was replaced; asks the bus.
  bool daemon_changed();
  // Forgets the session; the next call connects afresh.
  void drop();

 private:
  using Begin = std::function<void(SecretService* service, GCancellable* cancellable, GAsyncReadyCallback callback,
                                   gpointer data)>;
  // The answer's source object (the service or item the call was made on) and result.
  template <class T>
  using Finish = std::function<KeyringResult<T>(GObject* source, GAsyncResult* result)>;

  using ItemBegin = void (*)(SecretItem*, GCancellable*, GAsyncReadyCallback, gpointer);
  using ItemFinish = gboolean (*)(SecretItem*, GAsyncResult*, GError**);

  DaemonWorker& worker();
  KeyringResult<std::monostate> on_item(SecretItem* item, ItemBegin begin, ItemFinish finish);
  template <class T>
  KeyringResult<T> run(std::optional<std::chrono::milliseconds> bound, Begin begin, Finish<T> finish);
  // Worker thread: goes on once the service is open (opening it first when needed), or with why not.
  void with_service(std::function<void(const std::optional<KeyringFailure>& failure)> next);
  void open(const std::function<void(const std::optional<KeyringFailure>& failure)>& next);
  template <class T>
  void start(std::optional<std::chrono::milliseconds> bound, const Begin& begin, const Finish<T>& finish,
             std::function<void(KeyringResult<T>)> done);

  const std::chrono::milliseconds bound_;
  // Worker thread only: a service of our own, not libsecret's shared one, so that dropping it really
  // forgets the session; and the daemon that holds that session.
  GObjectPtr<SecretService> service_;
  std::string service_owner_;
  bool service_lost_ = false;
  // Last: it stops first, while what its callbacks reach still stands.
  std::unique_ptr<DaemonWorker> worker_;
};

}  // namespace corvanta::linux_platform
