// A text as a JSON string literal: quotation mark and reverse solidus escaped, \b \t \n \f \r, every
// other character below U+0020 as \u00xx (lower-case hex), everything else copied unchanged.
#pragma once

#include <string>
#include <string_view>

namespace corvanta::services {

void append_json_string_literal(std::string& out, std::string_view text);
std::string json_string_literal(std::string_view text);

}  // namespace corvanta::services
