// Reading and planting records in the in-memory store, as the credential tests need.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "corvanta/inproc/memory_credential_store.h"
#include "services/credentials/credential_entry.h"
#include "services/credentials/utf16_text.h"

namespace corvanta::services::testing_support {

inline std::u16string target_of(std::string_view user) {
  return to_utf16(std::string(user) + "." + std::string(CREDENTIAL_SERVICE));
}

inline const std::u16string& index_target() {
  static const std::u16string target = target_of(ACCOUNT_LIST_USER);
  return target;
}

// The stored password of a user's record, decoded; none when there is no record.
inline std::optional<std::string> stored_password(const inproc::MemoryCredentialStore& store, std::string_view user) {
  const auto record = store.record(target_of(user));
  if (!record) return std::nullopt;
  return utf16le_bytes_to_utf8(record->credentialBlob);
}

inline std::optional<std::string> stored_index(const inproc::MemoryCredentialStore& store) {
  return stored_password(store, ACCOUNT_LIST_USER);
}

// Writes a record the way the client would, without going through it.
inline void plant(inproc::MemoryCredentialStore& store, std::string_view user, std::string_view password) {
  fw::GenericCredential record;
  record.targetName = target_of(user);
  record.userName = to_utf16(user);
  record.credentialBlob = to_utf16le_bytes(to_utf16(password));
  store.put_raw(std::move(record));
}

inline void plant_index(inproc::MemoryCredentialStore& store, std::string_view text) {
  plant(store, ACCOUNT_LIST_USER, text);
}

inline std::size_t writes(const inproc::MemoryCredentialStore& store) {
  return store.count_calls(inproc::CredentialOperation::write);
}

}  // namespace corvanta::services::testing_support
