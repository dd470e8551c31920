// How a generic credential record maps onto a Secret Service item's schema and attributes.
#pragma once

#include <libsecret/secret.h>

#include <cstdint>
#include <optional>
#include <string>

#include "corvanta/framework/credential_store.h"
#include "glib_owners.h"

namespace corvanta::linux_platform {

// The item schema; `name` must outlive it.
SecretSchema make_credential_schema(const char* name);

// UTF-16 text as UTF-8; nothing for unpaired surrogates or an embedded zero, which a zero-terminated
// Windows text cannot carry either.
std::optional<std::string> utf16_to_utf8(const std::u16string& text);
std::u16string utf8_to_utf16(const char* text);

// The attribute texts of one item.
struct CredentialItemAttributes {
  std::string target;
  std::string type;
  std::string user;
  std::string service;  // the TargetName after "<user>.", empty when it does not have that form
  std::string alias;
  std::string persist;
  std::string flags;

  // Nothing when a text cannot be converted.
  static std::optional<CredentialItemAttributes> from(const fw::GenericCredential& credential);

  // The attributes that find an item: target and type. The table points into this object.
  GHashTablePtr lookup_table() const;
  // Every attribute (an empty service is left out). The table points into this object.
  GHashTablePtr full_table() const;
  // True when the item's own table (as libsecret returns it) holds exactly full_table().
  bool same_as(GHashTable* item_attributes) const;
};

// Fills user name, alias, persistence and flags from an item's attribute table.
void read_item_attributes(GHashTable* item_attributes, fw::GenericCredential& credential);

}  // namespace corvanta::linux_platform
