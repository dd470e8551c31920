#include "corvanta/linux/secret_service_credential_store.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "glib_owners.h"
#include "secret_error_mapping.h"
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
using ItemList = std::vector<GObjectPtr<SecretItem>>;

ItemList take_items(GList* list) {
  ItemList items;
  for (GList* link = list; link != nullptr; link = link->next) items.emplace_back(static_cast<SecretItem*>(link->data));
  g_list_free(list);
  return items;
}

CredentialStoreFailure failure(std::uint32_t code) { return CredentialStoreFailure{code}; }
CredentialStoreFailure failure(const GErrorSlot& error) {
  return CredentialStoreFailure{secret_failure_code(error.get())};
}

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

}  // namespace

struct SecretServiceCredentialStore::State {
  explicit State(std::string name)
      : schema_name(std::move(name)), schema(make_credential_schema(schema_name.c_str())) {}

  // Runs `call`, and once more on a fresh connection when it failed after the daemon that held our
  // session went away: a keyring restarted under us answers "no such session", finds items without
  // giving their secrets, or is not there at all.
  template <class Call>
  auto with_reconnect(Call call) -> decltype(call()) {
    auto result = call();
    // A missing record was looked for in an open collection: a truthful answer, and a frequent one
    // (the account list's back-fill), so it costs no question to the bus.
    const auto* failed = std::get_if<CredentialStoreFailure>(&result);
    if (failed != nullptr && failed->code != win32_error::not_found && connection.lost()) {
      connection.drop();
      result = call();
    }
    return result;
  }

  // Every item of the target and type, locked ones included.
  std::variant<ItemList, CredentialStoreFailure> find(const CredentialItemAttributes& attributes,
                                                      SecretSearchFlags flags) {
    GErrorSlot error;
    SecretService* svc = connection.get(error);
    if (svc == nullptr) return failure(win32_error::no_such_logon_session);
    auto query = attributes.lookup_table();
    GList* found = secret_service_search_sync(
        svc, &schema, query.get(), static_cast<SecretSearchFlags>(flags | SECRET_SEARCH_ALL), nullptr, error.out());
    if (error) return failure(error);
    return take_items(found);
  }

  // As find(), but nothing found is a missing record only when the default collection, into which every
  // record is written, is open: a locked one hides its items from a search (gnome-keyring's login
  // collection after a restart, until its password is given). It is unlocked the keyring's own way and
  // searched again; no access when it stays locked.
  std::variant<ItemList, CredentialStoreFailure> find_existing(const CredentialItemAttributes& attributes,
                                                               SecretSearchFlags flags) {
    auto found = find(attributes, flags);
    if (!std::holds_alternative<ItemList>(found) || !std::get<ItemList>(found).empty()) return found;
    GErrorSlot error;
    GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        connection.current(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, error.out()));
    if (error) return failure(error);
    if (!collection || !secret_collection_get_locked(collection.get())) return failure(win32_error::not_found);
    if (auto refused = unlock(GListPtr(g_list_prepend(nullptr, collection.get())))) return *refused;
    found = find(attributes, flags);
    if (std::holds_alternative<ItemList>(found) && std::get<ItemList>(found).empty())
      return failure(win32_error::not_found);
    return found;
  }

  // Asks the keyring to unlock the locked ones among `items`; no access when any stays locked.
  std::optional<CredentialStoreFailure> unlock(const ItemList& items) {
    GListPtr locked;
    for (const auto& item : items)
      if (secret_item_get_locked(item.get())) locked.reset(g_list_prepend(locked.release(), item.get()));
    if (!locked) return std::nullopt;
    return unlock(std::move(locked));
  }

  // `locked`: items or collections, each of them locked.
  std::optional<CredentialStoreFailure> unlock(GListPtr locked) {
    const auto count = static_cast<gint>(g_list_length(locked.get()));
    GErrorSlot error;
    const gint unlocked = secret_service_unlock_sync(connection.current(), locked.get(), nullptr, nullptr, error.out());
    if (error) return failure(error);
    if (unlocked < count) return failure(win32_error::no_such_logon_session);
    return std::nullopt;
  }

  std::variant<std::monostate, CredentialStoreFailure> write(const CredentialItemAttributes& attributes,
                                                             const std::string& label,
                                                             const std::vector<std::uint8_t>& blob) {
    auto found = find(attributes, SECRET_SEARCH_NONE);
    if (auto* f = std::get_if<CredentialStoreFailure>(&found)) return *f;

    static constexpr char kEmpty[] = "";
    const auto* bytes = blob.empty() ? kEmpty : reinterpret_cast<const gchar*>(blob.data());
    SecretValuePtr value(secret_value_new(bytes, static_cast<gssize>(blob.size()), "application/octet-stream"));
    auto table = attributes.full_table();
    GErrorSlot error;
    // An item with exactly these attributes is replaced in place.
    if (!secret_service_store_sync(connection.current(), &schema, table.get(), SECRET_COLLECTION_DEFAULT,
                                   label.c_str(), value.get(), nullptr, error.out()))
      return failure(error);

    // Items of the same target and type whose other fields differed were not replaced: remove them.
    for (const auto& item : std::get<ItemList>(found)) {
      GHashTablePtr stored(secret_item_get_attributes(item.get()));
      if (attributes.same_as(stored.get())) continue;
      if (!secret_item_delete_sync(item.get(), nullptr, error.out())) return failure(error);
    }
    return std::monostate{};
  }

  std::variant<GenericCredential, CredentialStoreFailure> read(const CredentialItemAttributes& attributes,
                                                               const std::u16string& target_name,
                                                               std::uint32_t type) {
    // A locked item is unlocked the keyring's own way (its prompt, as it does for a write into a locked
    // collection); one that stays locked comes back without its secret.
    auto found =
        find_existing(attributes, static_cast<SecretSearchFlags>(SECRET_SEARCH_LOAD_SECRETS | SECRET_SEARCH_UNLOCK));
    if (auto* f = std::get_if<CredentialStoreFailure>(&found)) return *f;
    const auto& items = std::get<ItemList>(found);

    SecretItem* item = newest(items);
    // Also what a search through a session that its daemon no longer knows gives: the item, no secret.
    SecretValuePtr value(secret_item_get_secret(item));
    if (!value) return failure(win32_error::no_such_logon_session);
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

  std::variant<std::monostate, CredentialStoreFailure> remove(const CredentialItemAttributes& attributes) {
    auto found = find_existing(attributes, SECRET_SEARCH_NONE);
    if (auto* f = std::get_if<CredentialStoreFailure>(&found)) return *f;
    const auto& items = std::get<ItemList>(found);
    if (auto refused = unlock(items)) return *refused;
    GErrorSlot error;
    for (const auto& item : items)
      if (!secret_item_delete_sync(item.get(), nullptr, error.out())) return failure(error);
    return std::monostate{};
  }

  const std::string schema_name;
  const SecretSchema schema;
  SecretServiceConnection connection;
};

SecretServiceCredentialStore::SecretServiceCredentialStore(std::string schema_name)
    : state_(std::make_unique<State>(std::move(schema_name))) {}

SecretServiceCredentialStore::~SecretServiceCredentialStore() = default;

std::variant<std::monostate, CredentialStoreFailure> SecretServiceCredentialStore::write(
    const GenericCredential& credential, std::uint32_t flags) {
  if (flags != 0) return failure(win32_error::invalid_flags);
  if (!valid_type(credential.type) || credential.targetName.empty() || credential.credentialBlob.size() > kMaxBlobBytes)
    return failure(win32_error::invalid_parameter);
  auto attributes = CredentialItemAttributes::from(credential);
  auto label = utf16_to_utf8(credential.comment);
  if (!attributes || !label) return failure(win32_error::invalid_parameter);
  return state_->with_reconnect([&] { return state_->write(*attributes, *label, credential.credentialBlob); });
}

std::variant<GenericCredential, CredentialStoreFailure> SecretServiceCredentialStore::read(
    const std::u16string& target_name, std::uint32_t type, std::uint32_t flags) {
  auto lookup = lookup_of(target_name, type, flags);
  if (auto* f = std::get_if<CredentialStoreFailure>(&lookup)) return *f;
  const auto& attributes = std::get<CredentialItemAttributes>(lookup);
  return state_->with_reconnect([&] { return state_->read(attributes, target_name, type); });
}

std::variant<std::monostate, CredentialStoreFailure> SecretServiceCredentialStore::remove(
    const std::u16string& target_name, std::uint32_t type, std::uint32_t flags) {
  auto lookup = lookup_of(target_name, type, flags);
  if (auto* f = std::get_if<CredentialStoreFailure>(&lookup)) return *f;
  const auto& attributes = std::get<CredentialItemAttributes>(lookup);
  return state_->with_reconnect([&] { return state_->remove(attributes); });
}

}  // namespace corvanta::linux_platform
