// Generic credentials kept in the desktop's Secret Service (gnome-keyring, KWallet) through libsecret.
//
// One item per TargetName and type, under a schema named after the application identifier. The item's
// attributes are "target", "type", "user", "service" (the TargetName after "<user>."), "alias",
// "persist" and "flags"; its label is the Comment; its secret is the blob, stored as binary.
// A locked item, or the locked collection a record is looked for or written into, is first unlocked the
// keyring's own way (on a desktop, its unlock prompt). Failure codes: 1168 when no item matches;
// 1312 when there is no session bus, no secret service, the keyring does not answer in time or leaves
// the bus during the call, or the collection stays locked (then nothing found is not taken as a missing
// item, since a locked collection hides its items); 87/1004 for arguments the Credential Manager
// refuses as well; any other failure is secret_store_failure::code_for(domain, GError code).
// Calls block the calling thread (never the UI thread's business: the program makes them on a worker)
// until the call ends; one thread at a time may use a store.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "corvanta/framework/credential_store.h"

namespace corvanta::linux_platform {

namespace secret_store_failure {
// Windows reserves bit 29 of an error code for applications, so these never collide with its own codes.
inline constexpr std::uint32_t application_bit = 0x2000'0000;
enum class Domain : std::uint32_t { secret = 1, dbus = 2, io = 3, other = 0xff };
constexpr std::uint32_t code_for(Domain domain, int gerror_code) {
  return application_bit | (static_cast<std::uint32_t>(domain) << 16) |
         (static_cast<std::uint32_t>(gerror_code) & 0xffffu);
}
}  // namespace secret_store_failure

class SecretServiceCredentialStore final : public fw::CredentialStore {
 public:
  // How long a call waits for a keyring that does not answer: D-Bus's own default. A prompt the keyring
  // shows (unlock, or one it raises for a write) is not cut short by it; only the keyring leaving the
  // bus, or being replaced, ends that.
  static constexpr std::chrono::milliseconds kDefaultBound{25'000};

  // `schema_name`: the items' schema, normally the application identifier "com.corvanta.desktop".
  // Nothing is connected before the first call, which connects to the Secret Service (again after a
  // call found none). A call that failed because the daemon holding the session went away (stopped,
  // restarted, replaced), or forgot the session, is made once more on a fresh connection; a refused or
  // dismissed unlock prompt is not asked again.
  explicit SecretServiceCredentialStore(std::string schema_name, std::chrono::milliseconds bound = kDefaultBound);
  ~SecretServiceCredentialStore() override;
  SecretServiceCredentialStore(const SecretServiceCredentialStore&) = delete;
  SecretServiceCredentialStore& operator=(const SecretServiceCredentialStore&) = delete;

  std::variant<std::monostate, fw::CredentialStoreFailure> write(const fw::GenericCredential& credential,
                                                                 std::uint32_t flags) override;
  std::variant<fw::GenericCredential, fw::CredentialStoreFailure> read(const std::u16string& target_name,
                                                                       std::uint32_t type,
                                                                       std::uint32_t flags) override;
  std::variant<std::monostate, fw::CredentialStoreFailure> remove(const std::u16string& target_name, std::uint32_t type,
                                                                  std::uint32_t flags) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace corvanta::linux_platform
