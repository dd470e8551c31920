// The Secret Service store against a real gnome-keyring (scripts/test-platform.sh provides one).
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <string>
#include <variant>
#include <vector>

#include "corvanta/linux/secret_service_credential_store.h"
#include "secret_store_test_records.h"

namespace corvanta::linux_platform {
namespace {

using fw::GenericCredential;
using namespace testing_records;

// All 256 byte values from 255 down to 0, so the blob holds bytes that are not valid UTF-8 and
// ends in a zero; a round trip must keep them exactly.
std::vector<std::uint8_t> every_byte_value() {
  std::vector<std::uint8_t> bytes;
  for (int i = 255; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(i));
  return bytes;
}

// What other Secret Service clients (secret-tool, seahorse) see: items found by our attributes alone.
struct RawItem {
  std::string schema, target, user, service, label;
};

// Searches the whole service by one attribute and returns every match, whatever its schema. Errors
// fail the test through EXPECT but do not stop it.
std::vector<RawItem> raw_items(const char* attribute, const std::string& value) {
  SecretSchema any_schema{};
  any_schema.name = "any";
  // DONT_MATCH_NAME keeps libsecret from adding xdg:schema to the query, so items of any schema
  // match.
  any_schema.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
  any_schema.attributes[0] = {attribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  EXPECT_EQ(error, nullptr);
  GHashTable* query = g_hash_table_new(g_str_hash, g_str_equal);
  // The table is built with no destroy functions and does not own its keys or values, so `value`
  // must outlive the search.
  g_hash_table_insert(query, const_cast<char*>(attribute), const_cast<char*>(value.c_str()));
  GList* found = secret_service_search_sync(service, &any_schema, query, SECRET_SEARCH_ALL, nullptr, &error);
  EXPECT_EQ(error, nullptr);
  std::vector<RawItem> items;
  for (GList* l = found; l != nullptr; l = l->next) {
    auto* item = static_cast<SecretItem*>(l->data);
    GHashTable* attributes = secret_item_get_attributes(item);
    auto text = [&](const char* name) {
      const auto* v = static_cast<const char*>(g_hash_table_lookup(attributes, name));
      return std::string(v ? v : "<none>");
    };
    gchar* label = secret_item_get_label(item);
    items.push_back({text("xdg:schema"), text("target"), text("user"), text("service"), label});
    g_free(label);
    // secret_item_get_attributes hands back a new reference, released here just as the label is
    // freed.
    g_hash_table_unref(attributes);
  }
  // Frees the list and drops each item's reference.
  g_list_free_full(found, g_object_unref);
  g_hash_table_unref(query);
  g_object_unref(service);
  return items;
}

std::u16string unique_user(const char16_t* stem) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::u16string name;
  for (const char* p = info->name(); *p != 0; ++p) name.push_back(static_cast<char16_t>(*p));
  return stem + name + u"@example.com";
}

class SecretServiceStore : public testing::Test {
 protected:
  // Each test gets a fresh store over the same schema name.
  SecretServiceCredentialStore store{kSchemaName};
};

TEST_F(SecretServiceStore, ReadGivesBackEveryFieldAndTheExactBlob) {
  // A non-ASCII user name checks that UTF-16 text round-trips.
  auto written = entry(unique_user(u"zoë-"), every_byte_value());
  // An empty alias must come back empty.
  written.targetAlias = u"";
  ASSERT_EQ(code_of(store.write(written, 0)), 0u);

  auto read = store.read(written.targetName, fw::kCredTypeGeneric, 0);
  ASSERT_EQ(code_of(read), 0u);
  const auto& got = std::get<GenericCredential>(read);
  EXPECT_EQ(got.flags, 0u);
  EXPECT_EQ(got.type, fw::kCredTypeGeneric);
  EXPECT_EQ(got.targetName, written.targetName);
  EXPECT_EQ(got.comment, written.comment);
  EXPECT_EQ(got.credentialBlob, written.credentialBlob);
  // The read reports enterprise persistence.
  EXPECT_EQ(got.persist, fw::kCredPersistEnterprise);
  EXPECT_EQ(got.targetAlias, u"");
  EXPECT_EQ(got.userName, written.userName);
}

TEST_F(SecretServiceStore, ItemCarriesTheSchemaServiceAndUserForOtherClients) {
  auto written = entry(unique_user(u"tool-"), {0x61, 0x00});
  ASSERT_EQ(code_of(store.write(written, 0)), 0u);

  // Attributes are UTF-8, so the UTF-16 target is converted before searching.
  gchar* target =
      g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(written.targetName.c_str()), -1, nullptr, nullptr, nullptr);
  auto items = raw_items("target", target);
  g_free(target);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].schema, "com.corvanta.desktop");
  EXPECT_EQ(items[0].service, "com.corvanta.desktop");
  EXPECT_EQ(items[0].user, "tool-ItemCarriesTheSchemaServiceAndUserForOtherClients@example.com");
  EXPECT_EQ(items[0].label,
            "corvanta-keyring for service 'com.corvanta.desktop', user "
            "'tool-ItemCarriesTheSchemaServiceAndUserForOtherClients@example.com'");
}

// Same target with every other field changed: the write replaces the item rather than adding a
// second one, which the raw count of one checks.
TEST_F(SecretServiceStore, RewriteReplacesTheRecordAlsoWhenOtherFieldsChange) {
  auto first = entry(unique_user(u"re-"), {1, 0, 2, 0});
  ASSERT_EQ(code_of(store.write(first, 0)), 0u);

  auto second = first;
  second.credentialBlob = {9, 0};
  second.comment = u"changed";
  second.userName = u"someone-else";
  second.targetAlias = u"alias";
  ASSERT_EQ(code_of(store.write(second, 0)), 0u);

  auto read = store.read(first.targetName, fw::kCredTypeGeneric, 0);
  ASSERT_EQ(code_of(read), 0u);
  const auto& got = std::get<GenericCredential>(read);
  EXPECT_EQ(got.credentialBlob, second.credentialBlob);
  EXPECT_EQ(got.comment, u"changed");
  EXPECT_EQ(got.userName, u"someone-else");
  EXPECT_EQ(got.targetAlias, u"alias");

  gchar* target =
      g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(first.targetName.c_str()), -1, nullptr, nullptr, nullptr);
  EXPECT_EQ(raw_items("target", target).size(), 1u);
  g_free(target);
}

// An empty blob is a stored record, not a missing one.
TEST_F(SecretServiceStore, EmptyPasswordIsStoredAndReadBackEmpty) {
  auto written = entry(unique_user(u"empty-"), {});
  ASSERT_EQ(code_of(store.write(written, 0)), 0u);
  auto read = store.read(written.targetName, fw::kCredTypeGeneric, 0);
  ASSERT_EQ(code_of(read), 0u);
  EXPECT_TRUE(std::get<GenericCredential>(read).credentialBlob.empty());
}

TEST_F(SecretServiceStore, MissingRecordIsNotFound) {
  // This target was never written, since the user name belongs to this test alone.
  const auto target = unique_user(u"nobody-") + kService;
  EXPECT_EQ(code_of(store.read(target, fw::kCredTypeGeneric, 0)), fw::win32_error::not_found);
  EXPECT_EQ(code_of(store.remove(target, fw::kCredTypeGeneric, 0)), fw::win32_error::not_found);
}

TEST_F(SecretServiceStore, TypeIsPartOfTheKey) {
  auto written = entry(unique_user(u"typed-"), {7, 0});
  ASSERT_EQ(code_of(store.write(written, 0)), 0u);
  // Same target under another type must not be found.
  constexpr std::uint32_t kDomainPassword = 2;
  EXPECT_EQ(code_of(store.read(written.targetName, kDomainPassword, 0)), fw::win32_error::not_found);
  EXPECT_EQ(code_of(store.read(written.targetName, fw::kCredTypeGeneric, 0)), 0u);
}

TEST_F(SecretServiceStore, RemovedRecordIsNotFoundAfterwards) {
  auto written = entry(unique_user(u"gone-"), {1, 0});
  ASSERT_EQ(code_of(store.write(written, 0)), 0u);
  EXPECT_EQ(code_of(store.remove(written.targetName, fw::kCredTypeGeneric, 0)), 0u);
  EXPECT_EQ(code_of(store.read(written.targetName, fw::kCredTypeGeneric, 0)), fw::win32_error::not_found);
  // A second remove reports not_found.
  EXPECT_EQ(code_of(store.remove(written.targetName, fw::kCredTypeGeneric, 0)), fw::win32_error::not_found);
}

}  // namespace
}  // namespace corvanta::linux_platform
