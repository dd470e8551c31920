#include "corvanta/linux/secret_service_credential_store.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "glib_owners.h"
#include "secret_item_attributes.h"
#include "secret_service_connection.h"

namespace corvanta::linux_platform {
namespace {

using fw::CredentialStoreFailure;
using fw::GenericCredential;
namespace win32_error = fw::win32_error;

// The Credential Manager's own limits that a write is checked against.
constexpr std::size_t kMaxBlobBytes = 5 * 512;
constexpr std::uint32_t kMaxCredentialType = 6;

struct SecretValueDeleter {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueDeleter>;

CredentialStoreFailure failure(std::uint32_t code) { return CredentialStoreFailure{code}; }
KeyringFailure final_failure(std::uint32_t code) { return KeyringFailure{code, Reconnect::no}; }

bool valid_type(std::uint32_t type) { return type >= 1 && type <= kMaxCredentialType; }

// The lookup attributes of a read or delete, or the code with which the Credential Manager refuses it.
std::variant<CredentialItemAttributes, CredentialStoreFailure> lookup_of(const std::u16string& target_name,
                                                                         std::uint32_t type, std::uint32_t flags) {
  if (flags != 0) return failure(win32_error::invalid_flags);
  if (!valid_type(type) || target_name.empty()) return failure(win32_error::invalid_parameter);
  GenericCredential key;
  key.targetName = target_name;
  key.type = type;
  auto attributes = CredentialItemAttributes::from(key);
  if (!attributes) return failure(win32_error::invalid_parameter);
  return std::move(*attributes);
}

// The newest item, should an earlier failed write have left more than one behind.
SecretItem* newest(const ItemList& items) {
  auto it = std::max_element(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return secret_item_get_modified(a.get()) < secret_item_get_modified(b.get());
  });
  return it->get();
}

template <class T>
std::variant<T, CredentialStoreFailure> as_store_result(KeyringResult<T> result) {
  if (auto* failed = std::get_if<KeyringFailure>(&result)) return failure(failed->code);
  return std::get<T>(std::move(result));
}

}  // namespace

struct SecretServiceCredentialStore::State {
  State(std::string name, std::chrono::milliseconds bound)
      : schema_name(std::move(name)), schema(make_credential_schema(schema_name.c_str())), connection(bound) {}

  // Runs `call`, and once more on a fresh connection when it failed in a way a reconnection can mend:
  // a keyring restarted or replaced under us answers "no such session", finds items without giving
  // their secrets, is not there at all, or leaves a call (an unlock prompt among them) unanswered.
  // A refused or dismissed prompt, and a missing record, are the keyring's own answers.
  template <class Call>
  auto with_reconnect(Call call) -> decltype(call()) {
    auto result = call();
    const auto* failed = std::get_if<KeyringFailure>(&result);
    if (failed == nullptr || failed->reconnect == Reconnect::no) return result;
    if (failed->reconnect == Reconnect::if_daemon_changed && !connection.daemon_changed()) return result;
    connection.drop();
    return call();
  }

  // Every item of the target and type, locked ones included.
  KeyringResult<ItemList> find(const CredentialItemAttributes& attributes, SecretSearchFlags flags) {
    auto query = attributes.lookup_table();
    return connection.search(schema, query.get(), flags);
  }

  // As find(), but nothing found is a missing record only when the default collection, into which every
  // record is written, is open: a locked one hides its items from a search (gnome-keyring's login
  // collection after a restart, until its password is given). It is unlocked the keyring's own way and
  // searched again; no access when it stays locked.
  KeyringResult<ItemList> find_existing(const CredentialItemAttributes& attributes, SecretSearchFlags flags) {
    auto found = find(attributes, flags);
    if (!std::holds_alternative<ItemList>(found) || !std::get<ItemList>(found).empty()) return found;
    auto collection = connection.default_collection();
    if (auto* f = std::get_if<KeyringFailure>(&collection)) return *f;
    auto* records = std::get<GObjectPtr<SecretCollection>>(collection).get();
    if (records == nullptr || !secret_collection_get_locked(records)) return final_failure(win32_error::not_found);
    if (auto refused = unlocked_or_failure(connection.unlock({G_OBJECT(records)}))) return *refused;
    found = find(attributes, flags);
    if (std::holds_alternative<ItemList>(found) && std::get<ItemList>(found).empty())
      return final_failure(win32_error::not_found);
    return found;
  }

  // The default collection, unlocked the keyring's own way when it is locked.
  std::optional<KeyringFailure> unlock_default_collection() {
    auto collection = connection.default_collection();
    if (auto* f = std::get_if<KeyringFailure>(&collection)) return *f;
    auto* records = std::get<GObjectPtr<SecretCollection>>(collection).get();
    if (records == nullptr || !secret_collection_get_locked(records)) return std::nullopt;
    return unlocked_or_failure(connection.unlock({G_OBJECT(records)}));
  }

  // Asks the keyring to unlock the locked ones among `items`; no access when any stays locked.
  std::optional<KeyringFailure> unlock(const ItemList& items) {
    std::vector<GObject*> locked;
    for (const auto& item : items)
      if (secret_item_get_locked(item.get())) locked.push_back(G_OBJECT(item.get()));
    if (locked.empty()) return std::nullopt;
    return unlocked_or_failure(connection.unlock(locked));
  }

  static std::optional<KeyringFailure> unlocked_or_failure(const KeyringResult<std::monostate>& result) {
    if (const auto* f = std::get_if<KeyringFailure>(&result)) return *f;
    return std::nullopt;
  }

  KeyringResult<std::monostate> write(const CredentialItemAttributes& attributes, const std::string& label,
                                      const std::vector<std::uint8_t>& blob) {
    auto found = find(attributes, SECRET_SEARCH_NONE);
    if (auto* f = std::get_if<KeyringFailure>(&found)) return *f;

    static constexpr char kEmpty[] = "";
    const auto* bytes = blob.empty() ? kEmpty : reinterpret_cast<const gchar*>(blob.data());
    SecretValuePtr value(secret_value_new(bytes, static_cast<gssize>(blob.size()), "application/octet-stream"));
    auto table = attributes.full_table();
    auto stored = connection.store(schema, table.get(), label, value.get());
    // A locked collection takes no new item, and the keyring does not prompt for that by itself.
    if (auto* f = std::get_if<KeyringFailure>(&stored); f != nullptr && f->locked) {
      if (auto refused = unlock_default_collection()) return *refused;
      stored = connection.store(schema, table.get(), label, value.get());
    }
    if (auto* f = std::get_if<KeyringFailure>(&stored)) return *f;

    // Items of the same target and type whose other fields differed were not replaced: remove them.
    for (const auto& item : std::get<ItemList>(found)) {
      GHashTablePtr stored_attributes(secret_item_get_attributes(item.get()));
      if (attributes.same_as(stored_attributes.get())) continue;
      auto removed = connection.remove(item.get());
      if (auto* f = std::get_if<KeyringFailure>(&removed)) return *f;
    }
    return std::monostate{};
  }

  KeyringResult<GenericCredential> read(const CredentialItemAttributes& attributes, const std::u16string& target_name,
                                        std::uint32_t type) {
    auto found = find_existing(attributes, SECRET_SEARCH_LOAD_SECRETS);
    if (auto* f = std::get_if<KeyringFailure>(&found)) return *f;
    const auto& items = std::get<ItemList>(found);

    SecretItem* item = newest(items);
    // A locked item is unlocked the keyring's own way (its prompt); one that stays locked is no access.
    if (secret_item_get_locked(item)) {
      if (auto refused = unlock(items)) return *refused;
      auto loaded = connection.load_secret(item);
      if (auto* f = std::get_if<KeyringFailure>(&loaded)) return *f;
    }
    // An unlocked item without its secret: what a search through a session its daemon no longer knows gives.
    SecretValuePtr value(secret_item_get_secret(item));
    if (!value) return KeyringFailure{win32_error::no_such_logon_session, Reconnect::yes};
    GenericCredential credential;
    credential.targetName = target_name;
    credential.type = type;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    credential.credentialBlob.assign(reinterpret_cast<const std::uint8_t*>(bytes),
                                     reinterpret_cast<const std::uint8_t*>(bytes) + length);
    GCharPtr label(secret_item_get_label(item));
    credential.comment = utf8_to_utf16(label.get());
    GHashTablePtr stored(secret_item_get_attributes(item));
    read_item_attributes(stored.get(), credential);
    return credential;
  }

  KeyringResult<std::monostate> remove(const CredentialItemAttributes& attributes) {
    auto found = find_existing(attributes, SECRET_SEARCH_NONE);
    if (auto* f = std::get_if<KeyringFailure>(&found)) return *f;
    const auto& items = std::get<ItemList>(found);
    if (auto refused = unlock(items)) return *refused;
    for (const auto& item : items) {
      auto removed = connection.remove(item.get());
      if (auto* f = std::get_if<KeyringFailure>(&removed)) return *f;
    }
    return std::monostate{};
  }

  const std::string schema_name;
  const SecretSchema schema;
  SecretServiceConnection connection;
};

SecretServiceCredentialStore::SecretServiceCredentialStore(std::string schema_name, std::chrono::milliseconds bound)
    : state_(std::make_unique<State>(std::move(schema_name), bound)) {}

SecretServiceCredentialStore::~SecretServiceCredentialStore() = default;

std::variant<std::monostate, CredentialStoreFailure> SecretServiceCredentialStore::write(
    const GenericCredential& credential, std::uint32_t flags) {
  if (flags != 0) return failure(win32_error::invalid_flags);
  if (!valid_type(credential.type) || credential.targetName.empty() || credential.credentialBlob.size() > kMaxBlobBytes)
    return failure(win32_error::invalid_parameter);
  auto attributes = CredentialItemAttributes::from(credential);
  auto label = utf16_to_utf8(credential.comment);
  if (!attributes || !label) return failure(win32_error::invalid_parameter);
  return as_store_result(
      state_->with_reconnect([&] { return state_->write(*attributes, *label, credential.credentialBlob); }));
}

std::variant<GenericCredential, CredentialStoreFailure> SecretServiceCredentialStore::read(
    const std::u16string& target_name, std::uint32_t type, std::uint32_t flags) {
  auto lookup = lookup_of(target_name, type, flags);
  if (auto* f = std::get_if<CredentialStoreFailure>(&lookup)) return *f;
  const auto& attributes = std::get<CredentialItemAttributes>(lookup);
  return as_store_result(state_->with_reconnect([&] { return state_->read(attributes, target_name, type); }));
}

std::variant<std::monostate, CredentialStoreFailure> SecretServiceCredentialStore::remove(
    const std::u16string& target_name, std::uint32_t type, std::uint32_t flags) {
  auto lookup = lookup_of(target_name, type, flags);
  if (auto* f = std::get_if<CredentialStoreFailure>(&lookup)) return *f;
  const auto& attributes = std::get<CredentialItemAttributes>(lookup);
  return as_store_result(state_->with_reconnect([&] { return state_->remove(attributes); }));
}

}  // namespace corvanta::linux_platform
