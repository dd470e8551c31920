/*
 * Translates between a generic credential and a Secret Service item. make_credential_schema
 * declares the seven attributes, and CredentialItemAttributes::from turns the credential's UTF-16
 * texts and numbers into attribute strings. Its tables are used for lookups and stores, same_as
 * compares an item's table with them, and read_item_attributes fills a credential back from an
 * item. The tables made here own none of their keys or values.
 */
#include "secret_item_attributes.h"

#include <charconv>
#include <cstring>

namespace corvanta::linux_platform {
namespace {

constexpr const char* kTarget = "target";
constexpr const char* kType = "type";
constexpr const char* kUser = "user";
constexpr const char* kService = "service";
constexpr const char* kAlias = "alias";
constexpr const char* kPersist = "persist";
constexpr const char* kFlags = "flags";
// libsecret adds the schema name as an attribute of every item it stores.
constexpr const char* kSchemaAttribute = "xdg:schema";

// No destroy functions: the keys are the constants above and the values point into std::string
// buffers, so a table must not outlive the strings put into it.
GHashTablePtr new_table() { return GHashTablePtr(g_hash_table_new(g_str_hash, g_str_equal)); }

void put(GHashTable* table, const char* name, const std::string& value) {
  g_hash_table_insert(table, const_cast<char*>(name), const_cast<char*>(value.c_str()));
}

// Accepts only a whole unsigned decimal: "12" gives 12, while "12x", "-1", an empty text or a
// number above 4294967295 gives the fallback.
std::uint32_t number_or(GHashTable* table, const char* name, std::uint32_t fallback) {
  const auto* text = static_cast<const char*>(g_hash_table_lookup(table, name));
  if (text == nullptr) return fallback;
  std::uint32_t value = 0;
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && ptr == end ? value : fallback;
}

}  // namespace

SecretSchema make_credential_schema(const char* name) {
  // Value-initialised, so the entries after the seventh keep a null name, which ends libsecret's
  // attribute list.
  SecretSchema schema{};
  schema.name = name;
  schema.flags = SECRET_SCHEMA_NONE;
  const std::pair<const char*, SecretSchemaAttributeType> attributes[] = {
      {kTarget, SECRET_SCHEMA_ATTRIBUTE_STRING}, {kType, SECRET_SCHEMA_ATTRIBUTE_INTEGER},
      {kUser, SECRET_SCHEMA_ATTRIBUTE_STRING},   {kService, SECRET_SCHEMA_ATTRIBUTE_STRING},
      {kAlias, SECRET_SCHEMA_ATTRIBUTE_STRING},  {kPersist, SECRET_SCHEMA_ATTRIBUTE_INTEGER},
      {kFlags, SECRET_SCHEMA_ATTRIBUTE_INTEGER}};
  std::size_t i = 0;
  for (const auto& [attribute, type] : attributes) {
    schema.attributes[i].name = attribute;
    schema.attributes[i].type = type;
    ++i;
  }
  return schema;
}

std::optional<std::string> utf16_to_utf8(const std::u16string& text) {
  // The length comes from `written`, so the result is sized by the converter's count rather than
  // by a terminating zero.
  if (text.find(u'\0') != std::u16string::npos) return std::nullopt;
  glong written = 0;
  GCharPtr converted(g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.data()), static_cast<glong>(text.size()),
                                     nullptr, &written, nullptr));
  if (!converted) return std::nullopt;
  return std::string(converted.get(), static_cast<std::size_t>(written));
}

std::u16string utf8_to_utf16(const char* text) {
  // A missing attribute and text that is not valid UTF-8 both give an empty string.
  if (text == nullptr) return {};
  glong written = 0;
  std::unique_ptr<gunichar2, GFreeDeleter> converted(g_utf8_to_utf16(text, -1, nullptr, &written, nullptr));
  if (!converted) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(converted.get()), static_cast<std::size_t>(written));
}

std::optional<CredentialItemAttributes> CredentialItemAttributes::from(const fw::GenericCredential& credential) {
  auto target = utf16_to_utf8(credential.targetName);
  auto user = utf16_to_utf8(credential.userName);
  auto alias = utf16_to_utf8(credential.targetAlias);
  if (!target || !user || !alias) return std::nullopt;
  CredentialItemAttributes attributes;
  // Example: user "bob" with target "bob.mail" gives service "mail"; a target of exactly "bob.",
  // or "alice.mail", gives none.
  const std::string prefix = *user + ".";
  if (target->size() > prefix.size() && target->starts_with(prefix)) attributes.service = target->substr(prefix.size());
  attributes.target = std::move(*target);
  // Numbers are stored as decimal text, which number_or reads back.
  attributes.type = std::to_string(credential.type);
  attributes.user = std::move(*user);
  attributes.alias = std::move(*alias);
  attributes.persist = std::to_string(credential.persist);
  attributes.flags = std::to_string(credential.flags);
  return attributes;
}

GHashTablePtr CredentialItemAttributes::lookup_table() const {
  auto table = new_table();
  put(table.get(), kTarget, target);
  put(table.get(), kType, type);
  return table;
}

GHashTablePtr CredentialItemAttributes::full_table() const {
  auto table = lookup_table();
  put(table.get(), kUser, user);
  if (!service.empty()) put(table.get(), kService, service);
  put(table.get(), kAlias, alias);
  put(table.get(), kPersist, persist);
  put(table.get(), kFlags, flags);
  return table;
}

bool CredentialItemAttributes::same_as(GHashTable* item_attributes) const {
  auto ours = full_table();
  // libsecret's schema attribute is left out of the count, so an item stored under the schema can
  // still match. Any other extra or missing attribute makes the sizes differ.
  guint theirs = g_hash_table_size(item_attributes);
  if (g_hash_table_contains(item_attributes, kSchemaAttribute)) --theirs;
  if (theirs != g_hash_table_size(ours.get())) return false;
  GHashTableIter iter;
  gpointer name = nullptr;
  gpointer value = nullptr;
  g_hash_table_iter_init(&iter, ours.get());
  // With equal sizes, finding every one of ours with the same value means both tables hold the
  // same set.
  while (g_hash_table_iter_next(&iter, &name, &value)) {
    const auto* stored = static_cast<const char*>(g_hash_table_lookup(item_attributes, name));
    if (stored == nullptr || std::strcmp(stored, static_cast<const char*>(value)) != 0) return false;
  }
  return true;
}

void read_item_attributes(GHashTable* item_attributes, fw::GenericCredential& credential) {
  credential.userName = utf8_to_utf16(static_cast<const char*>(g_hash_table_lookup(item_attributes, kUser)));
  credential.targetAlias = utf8_to_utf16(static_cast<const char*>(g_hash_table_lookup(item_attributes, kAlias)));
  // A missing or unreadable persist attribute falls back to enterprise persistence; a missing or
  // unreadable flags attribute falls back to 0.
  credential.persist = number_or(item_attributes, kPersist, fw::kCredPersistEnterprise);
  credential.flags = number_or(item_attributes, kFlags, 0);
}

}  // namespace corvanta::linux_platform
