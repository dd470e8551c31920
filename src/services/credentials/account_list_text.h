// The text form of `AccountList`: a compact JSON array of strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "corvanta/framework/result.h"

namespace corvanta::services {

// The remembered e-mails, in stored order.
using AccountList = std::vector<std::string>;

// No whitespace outside the strings; strings escaped as JSON string literals.
std::string write_account_list(const AccountList& accounts);

// Accepts any JSON text whose single value is an array of strings (whitespace around tokens allowed) and
// takes the elements exactly as stored. A failure is a message such as "trailing comma" or
// "invalid type: map, expected a sequence", followed by " at line L column C".
fw::Result<AccountList> read_account_list(std::string_view text);

}  // namespace corvanta::services
