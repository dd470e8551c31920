// Arguments the Credential Manager refuses are refused before the Secret Service is asked.
#include <gtest/gtest.h>

#include <functional>

#include "corvanta/linux/secret_service_credential_store.h"
#include "secret_store_test_records.h"

namespace corvanta::linux_platform {
namespace {

using namespace testing_records;
using fw::GenericCredential;

struct RefusedCall {
  const char* name;
  std::function<std::uint32_t(SecretServiceCredentialStore&)> call;
  std::uint32_t code;
};

void PrintTo(const RefusedCall& refused, std::ostream* out) { *out << refused.name; }

GenericCredential with(std::function<void(GenericCredential&)> change) {
  auto record = entry(u"a@example.com", {0x61, 0});
  change(record);
  return record;
}

class SecretStoreArguments : public testing::TestWithParam<RefusedCall> {};

TEST_P(SecretStoreArguments, AreRefusedWithTheWindowsCode) {
  SecretServiceCredentialStore store(kSchemaName);
  EXPECT_EQ(GetParam().call(store), GetParam().code);
}

const auto kTarget = std::u16string(u"a@example.com") + kService;
constexpr auto kInvalidParameter = fw::win32_error::invalid_parameter;
constexpr auto kInvalidFlags = fw::win32_error::invalid_flags;

INSTANTIATE_TEST_SUITE_P(
    Table, SecretStoreArguments,
    testing::Values(
        RefusedCall{"write_flags", [](auto& s) { return code_of(s.write(with([](auto&) {}), 1)); }, kInvalidFlags},
        RefusedCall{"read_flags", [](auto& s) { return code_of(s.read(kTarget, 1, 1)); }, kInvalidFlags},
        RefusedCall{"remove_flags", [](auto& s) { return code_of(s.remove(kTarget, 1, 1)); }, kInvalidFlags},
        RefusedCall{"write_empty_target",
                    [](auto& s) { return code_of(s.write(with([](auto& c) { c.targetName.clear(); }), 0)); },
                    kInvalidParameter},
        RefusedCall{"read_empty_target", [](auto& s) { return code_of(s.read(u"", 1, 0)); }, kInvalidParameter},
        RefusedCall{"write_type_zero", [](auto& s) { return code_of(s.write(with([](auto& c) { c.type = 0; }), 0)); },
                    kInvalidParameter},
        RefusedCall{"read_type_beyond_last", [](auto& s) { return code_of(s.read(kTarget, 7, 0)); }, kInvalidParameter},
        RefusedCall{"remove_type_zero", [](auto& s) { return code_of(s.remove(kTarget, 0, 0)); }, kInvalidParameter},
        RefusedCall{
            "write_blob_over_2560_bytes",
            [](auto& s) { return code_of(s.write(with([](auto& c) { c.credentialBlob.assign(2561, 0x61); }), 0)); },
            kInvalidParameter},
        RefusedCall{"write_unpaired_surrogate_in_user",
                    [](auto& s) { return code_of(s.write(with([](auto& c) { c.userName = u"a\xd800"; }), 0)); },
                    kInvalidParameter},
        RefusedCall{"read_zero_inside_target",
                    [](auto& s) { return code_of(s.read(std::u16string(u"a\0b", 3), 1, 0)); }, kInvalidParameter}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::linux_platform
