/*
 * Writes the account list as bracketed, comma-separated JSON string literals with no whitespace.
 */
#include "services/credentials/account_list_text.h"
#include "services/json/json_string_literal.h"

namespace corvanta::services {

std::string write_account_list(const AccountList& accounts) {
  std::size_t size = 2;
  // Each e-mail adds two quotes and a comma; escapes may exceed this estimate.
  for (const auto& account : accounts) size += account.size() + 3;
  std::string text;
  text.reserve(size);
  text += '[';
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    if (i > 0) text += ',';
    append_json_string_literal(text, accounts[i]);
  }
  text += ']';
  return text;
}

}  // namespace corvanta::services
