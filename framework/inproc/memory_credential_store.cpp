/*
 * Keeps credentials in a map keyed by target name and type behind one mutex. write, read and
 * remove each pass first through enter, which waits out a hold, logs the call and hands back the
 * first injected failure that matches. A failed call changes no record. put_raw writes straight
 * into the map and is never held, logged or failed, while the probe methods copy state under the
 * lock.
 */
#include "corvanta/inproc/memory_credential_store.h"

#include <algorithm>

namespace corvanta::inproc {

std::optional<fw::CredentialStoreFailure> MemoryCredentialStore::enter(std::unique_lock<std::mutex>& lock,
                                                                       CredentialOperation operation,
                                                                       const std::u16string& target_name,
                                                                       std::uint32_t type, std::uint32_t flags) {
  // waiting_ and this notify let wait_for_held_call, which shares released_, see a caller parked
  // here. The wait gives up the lock, so other calls, fail() and release() can go on meanwhile.
  ++waiting_;
  released_.notify_all();
  released_.wait(lock, [&] { return !held_; });
  --waiting_;
  // Logged after the hold ends, so calls_ follows the order in which calls got through. Logged
  // before the failure check, so failed calls appear too.
  calls_.push_back({operation, target_name, type, flags});
  // The earliest added failure that matches wins, and a failure without a target name matches
  // every target.
  for (const auto& failure : failures_) {
    if (failure.operation == operation && (!failure.targetName || *failure.targetName == target_name)) {
      return fw::CredentialStoreFailure{failure.code};
    }
  }
  return std::nullopt;
}

std::variant<std::monostate, fw::CredentialStoreFailure> MemoryCredentialStore::write(
    const fw::GenericCredential& credential, std::uint32_t flags) {
  std::unique_lock lock(mutex_);
  if (auto failure = enter(lock, CredentialOperation::write, credential.targetName, credential.type, flags))
    return *failure;
  // A write with an existing target name and type replaces that record.
  records_[{credential.targetName, credential.type}] = credential;
  return std::monostate{};
}

std::variant<fw::GenericCredential, fw::CredentialStoreFailure> MemoryCredentialStore::read(
    const std::u16string& target_name, std::uint32_t type, std::uint32_t flags) {
  std::unique_lock lock(mutex_);
  if (auto failure = enter(lock, CredentialOperation::read, target_name, type, flags)) return *failure;
  const auto found = records_.find({target_name, type});
  // A missing record comes back as a not_found failure, which the same variant carries as injected
  // failures.
  if (found == records_.end()) return fw::CredentialStoreFailure{fw::win32_error::not_found};
  return found->second;
}

std::variant<std::monostate, fw::CredentialStoreFailure> MemoryCredentialStore::remove(
    const std::u16string& target_name, std::uint32_t type, std::uint32_t flags) {
  std::unique_lock lock(mutex_);
  if (auto failure = enter(lock, CredentialOperation::remove, target_name, type, flags)) return *failure;
  // erase returns 0 when nothing matched, and that gives not_found.
  if (records_.erase({target_name, type}) == 0) return fw::CredentialStoreFailure{fw::win32_error::not_found};
  return std::monostate{};
}

void MemoryCredentialStore::fail(CredentialOperation operation, std::uint32_t code,
                                 std::optional<std::u16string> target_name) {
  std::lock_guard lock(mutex_);
  failures_.push_back({operation, code, std::move(target_name)});
}

void MemoryCredentialStore::clear_failures() {
  std::lock_guard lock(mutex_);
  failures_.clear();
}

void MemoryCredentialStore::put_raw(fw::GenericCredential credential) {
  std::lock_guard lock(mutex_);
  Key key{credential.targetName, credential.type};
  records_[std::move(key)] = std::move(credential);
}

std::optional<fw::GenericCredential> MemoryCredentialStore::record(const std::u16string& target_name,
                                                                   std::uint32_t type) const {
  std::lock_guard lock(mutex_);
  const auto found = records_.find({target_name, type});
  if (found == records_.end()) return std::nullopt;
  return found->second;
}

std::vector<fw::GenericCredential> MemoryCredentialStore::records() const {
  std::lock_guard lock(mutex_);
  std::vector<fw::GenericCredential> all;
  // The map orders records by target name, then by type.
  for (const auto& [key, credential] : records_) all.push_back(credential);
  return all;
}

std::vector<CredentialCall> MemoryCredentialStore::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::size_t MemoryCredentialStore::count_calls(CredentialOperation operation) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [operation](const CredentialCall& call) {
    return call.operation == operation;
  }));
}

}  // namespace corvanta::inproc

namespace corvanta::inproc {

void MemoryCredentialStore::hold() {
  std::lock_guard lock(mutex_);
  held_ = true;
}

void MemoryCredentialStore::release() {
  {
    std::lock_guard lock(mutex_);
    // The flag is cleared under the lock and the notify comes after, so every call waiting in
    // enter goes on.
    held_ = false;
  }
  released_.notify_all();
}

bool MemoryCredentialStore::wait_for_held_call(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // True at once if a call is already waiting; otherwise the predicate is checked again each time
  // enter notifies.
  return released_.wait_for(lock, timeout, [&] { return waiting_ > 0; });
}

}  // namespace corvanta::inproc
