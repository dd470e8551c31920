#include "services/credentials/account_list_text.h"
#include "services/json/json_string_literal.h"

namespace corvanta::services {

std::string write_account_list(const AccountList& accounts) {
  std::string text = "[";
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    if (i > 0) text += ',';
    append_json_string_literal(text, accounts[i]);
  }
  text += ']';
  return text;
}

}  // namespace corvanta::services
