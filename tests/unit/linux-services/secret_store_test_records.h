// Records and result checks shared by the Secret Service store tests.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "corvanta/framework/credential_store.h"

namespace corvanta::linux_platform::testing_records {

inline constexpr char kSchemaName[] = "com.corvanta.desktop";
inline constexpr char16_t kService[] = u".com.corvanta.desktop";

// An entry in the application's stored form: TargetName "<user>.com.corvanta.desktop".
inline fw::GenericCredential entry(const std::u16string& user, std::vector<std::uint8_t> blob) {
  fw::GenericCredential c;
  c.targetName = user + kService;
  c.comment = u"corvanta-keyring for service 'com.corvanta.desktop', user '" + user + u"'";
  c.credentialBlob = std::move(blob);
  c.userName = user;
  return c;
}

// 0 for success, else the failure code.
template <class Result>
std::uint32_t code_of(const Result& result) {
  const auto* failure = std::get_if<fw::CredentialStoreFailure>(&result);
  return failure ? failure->code : 0;
}

}  // namespace corvanta::linux_platform::testing_records
