// A credential command through SecretServiceCredentialStore against the raw libsecret calls that it
// makes, in one run, in a session with an unlocked keyring (scripts/bench-platform.sh).
#include <benchmark/benchmark.h>
#include <libsecret/secret.h>

#include <map>
#include <string>

#include "corvanta/linux/secret_service_credential_store.h"
#include "services/credentials/credential_commands.h"

namespace {

using corvanta::linux_platform::SecretServiceCredentialStore;

// A fixed count: repetitions are interleaved, and every repetition of a benchmark must run as many.
constexpr int kIterations = 50;

constexpr char kEmail[] = "bench@example.com";
constexpr char kPassword[] = "pässwörd-0123456789";

// The raw side: the items' schema and attributes, written out by hand.
class RawKeyring {
 public:
  RawKeyring() : service_(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr)) {
    schema_.name = "com.corvanta.desktop";
    schema_.flags = SECRET_SCHEMA_NONE;
    const char* names[] = {"target", "type", "user", "service", "alias", "persist", "flags"};
    for (int i = 0; i < 7; ++i) {
      const bool number = i == 1 || i == 5 || i == 6;
      schema_.attributes[i] = {names[i], number ? SECRET_SCHEMA_ATTRIBUTE_INTEGER : SECRET_SCHEMA_ATTRIBUTE_STRING};
    }
  }
  ~RawKeyring() {
    if (service_ != nullptr) g_object_unref(service_);
  }

  // Attribute tables of an entry of the application's stored form.
  struct Entry {
    explicit Entry(const std::string& user)
        : target(user + ".com.corvanta.desktop"),
          user(user),
          label("corvanta-cred 1.0 for service 'com.corvanta.desktop', user '" + user + "'"),
          lookup(g_hash_table_new(g_str_hash, g_str_equal)),
          full(g_hash_table_new(g_str_hash, g_str_equal)) {
      for (GHashTable* table : {lookup, full}) {
        g_hash_table_insert(table, const_cast<char*>("target"), target.data());
        g_hash_table_insert(table, const_cast<char*>("type"), const_cast<char*>("1"));
      }
      g_hash_table_insert(full, const_cast<char*>("user"), this->user.data());
      g_hash_table_insert(full, const_cast<char*>("service"), const_cast<char*>("com.corvanta.desktop"));
      g_hash_table_insert(full, const_cast<char*>("alias"), const_cast<char*>(""));
      g_hash_table_insert(full, const_cast<char*>("persist"), const_cast<char*>("3"));
      g_hash_table_insert(full, const_cast<char*>("flags"), const_cast<char*>("0"));
    }
    ~Entry() {
      g_hash_table_unref(lookup);
      g_hash_table_unref(full);
    }
    std::string target, user, label;
    GHashTable* lookup;
    GHashTable* full;
  };

  // What a write makes: the search for items of other fields, then the store.
  bool write(const Entry& entry, const std::string& utf16_blob) {
    GList* found = secret_service_search_sync(service_, &schema_, entry.lookup, SECRET_SEARCH_ALL, nullptr, nullptr);
    g_list_free_full(found, g_object_unref);
    SecretValue* value =
        secret_value_new(utf16_blob.data(), static_cast<gssize>(utf16_blob.size()), "application/octet-stream");
    const bool stored = secret_service_store_sync(service_, &schema_, entry.full, SECRET_COLLECTION_DEFAULT,
                                                  entry.label.c_str(), value, nullptr, nullptr);
    secret_value_unref(value);
    return stored;
  }

  // What a read makes: the search with secrets (unlocking, should the item be locked), then the secret,
  // label and attributes of the item.
  bool read(const Entry& entry) {
    GList* found = secret_service_search_sync(
        service_, &schema_, entry.lookup,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS | SECRET_SEARCH_UNLOCK), nullptr,
        nullptr);
    bool ok = false;
    if (found != nullptr) {
      auto* item = static_cast<SecretItem*>(found->data);
      SecretValue* value = secret_item_get_secret(item);
      gsize length = 0;
      ok = value != nullptr && secret_value_get(value, &length) != nullptr;
      if (value != nullptr) secret_value_unref(value);
      g_free(secret_item_get_label(item));
      g_hash_table_unref(secret_item_get_attributes(item));
    }
    g_list_free_full(found, g_object_unref);
    return ok;
  }

 private:
  SecretService* service_;
  SecretSchema schema_{};
};

std::string utf16le(const char16_t* text) {
  std::string bytes;
  for (; *text != 0; ++text) {
    bytes.push_back(static_cast<char>(*text & 0xff));
    bytes.push_back(static_cast<char>(*text >> 8));
  }
  return bytes;
}

// Every benchmark starts from the same keyring: the e-mail saved and listed in the index. Repetitions run
// in random order, so each one makes sure of that itself.
bool saved_through_store(benchmark::State& state) {
  SecretServiceCredentialStore store("com.corvanta.desktop");
  if (corvanta::services::keychain_save_credential(store, kEmail, kPassword)) return true;
  state.SkipWithError("no usable secret service in this session");
  return false;
}

// keychain_save_credential of an e-mail already in the index: write the entry, read the index.
void BM_SaveCredential_ThroughStore(benchmark::State& state) {
  if (!saved_through_store(state)) return;
  SecretServiceCredentialStore store("com.corvanta.desktop");
  for (auto _ : state) {
    if (!corvanta::services::keychain_save_credential(store, kEmail, kPassword)) {
      state.SkipWithError("save failed");
      break;
    }
  }
}
BENCHMARK(BM_SaveCredential_ThroughStore)->Iterations(kIterations)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SaveCredential_RawLibsecret(benchmark::State& state) {
  if (!saved_through_store(state)) return;
  RawKeyring keyring;
  RawKeyring::Entry entry(kEmail);
  RawKeyring::Entry index("accounts");
  const std::string blob = utf16le(u"pässwörd-0123456789");
  for (auto _ : state) {
    if (!keyring.write(entry, blob) || !keyring.read(index)) {
      state.SkipWithError("raw calls failed");
      break;
    }
  }
}
BENCHMARK(BM_SaveCredential_RawLibsecret)->Iterations(kIterations)->UseRealTime()->Unit(benchmark::kMillisecond);

// keychain_get_credential of an e-mail already in the index: read the entry, read the index.
void BM_GetCredential_ThroughStore(benchmark::State& state) {
  if (!saved_through_store(state)) return;
  SecretServiceCredentialStore store("com.corvanta.desktop");
  for (auto _ : state) {
    auto got = corvanta::services::keychain_get_credential(store, kEmail);
    if (!got || !got.value()) {
      state.SkipWithError("the credential could not be read");
      break;
    }
  }
}
BENCHMARK(BM_GetCredential_ThroughStore)->Iterations(kIterations)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_GetCredential_RawLibsecret(benchmark::State& state) {
  if (!saved_through_store(state)) return;
  RawKeyring keyring;
  RawKeyring::Entry entry(kEmail);
  RawKeyring::Entry index("accounts");
  for (auto _ : state) {
    if (!keyring.read(entry) || !keyring.read(index)) {
      state.SkipWithError("raw reads failed");
      break;
    }
  }
}
BENCHMARK(BM_GetCredential_RawLibsecret)->Iterations(kIterations)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
