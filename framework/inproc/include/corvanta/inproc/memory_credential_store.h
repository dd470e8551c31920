// An in-memory credential store for tests: records keyed by TargetName and type, failures on demand,
// raw records of any content, and read-back of what was stored.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "corvanta/framework/credential_store.h"

namespace corvanta::inproc {

enum class CredentialOperation { write, read, remove };

struct CredentialCall {
  CredentialOperation operation;
  std::u16string targetName;
  std::uint32_t type;
  std::uint32_t flags;
};

class MemoryCredentialStore final : public fw::CredentialStore {
 public:
  std::variant<std::monostate, fw::CredentialStoreFailure> write(const fw::GenericCredential& credential,
                                                                 std::uint32_t flags) override;
  std::variant<fw::GenericCredential, fw::CredentialStoreFailure> read(const std::u16string& target_name,
                                                                       std::uint32_t type,
                                                                       std::uint32_t flags) override;
  std::variant<std::monostate, fw::CredentialStoreFailure> remove(const std::u16string& target_name,
                                                                  std::uint32_t type, std::uint32_t flags) override;

  // Every later call of `operation` fails with `code`; with a target name, only calls for that target.
  void fail(CredentialOperation operation, std::uint32_t code, std::optional<std::u16string> target_name = {});
  void clear_failures();

  // From hold() until release(), calls wait on their callers' threads, as for a keyring showing an
  // unlock prompt. wait_for_held_call() is true once a call waits (false after `timeout`).
  void hold();
  void release();
  bool wait_for_held_call(std::chrono::milliseconds timeout) const;

  // Stores a record as given, bypassing every check (an odd-sized blob, an unpaired surrogate).
  void put_raw(fw::GenericCredential credential);

  // Probe: the stored record, every record, and every call in order (failed ones included).
  std::optional<fw::GenericCredential> record(const std::u16string& target_name,
                                              std::uint32_t type = fw::kCredTypeGeneric) const;
  std::vector<fw::GenericCredential> records() const;
  std::vector<CredentialCall> calls() const;
  std::size_t count_calls(CredentialOperation operation) const;

 private:
  struct Failure {
    CredentialOperation operation;
    std::uint32_t code;
    std::optional<std::u16string> targetName;
  };
  using Key = std::pair<std::u16string, std::uint32_t>;

  // Waits while calls are held, then records the call; gives the injected failure that applies to it, if any.
  std::optional<fw::CredentialStoreFailure> enter(std::unique_lock<std::mutex>& lock, CredentialOperation operation,
                                                  const std::u16string& target_name, std::uint32_t type,
                                                  std::uint32_t flags);

  mutable std::mutex mutex_;
  mutable std::condition_variable released_;
  bool held_ = false;
  int waiting_ = 0;
  std::map<Key, fw::GenericCredential> records_;
  std::vector<Failure> failures_;
  std::vector<CredentialCall> calls_;
};

}  // namespace corvanta::inproc
