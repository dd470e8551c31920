/*
 * Turns a JSON value into the short phrase used in "invalid type" texts. Scalars carry their value
 * in backticks, strings are quoted with escapes, and arrays, binary values and objects give only
 * "sequence" or "map". A float gets its shortest round-trip digits from std::to_chars, which are
 * then laid out again by exponent. A string is walked one code point at a time with ICU. Printable
 * code points are copied as their original bytes, and the others are escaped.
 */
#include "services/json/value_description.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace corvanta::services {
namespace {

void append_code_point_escape(std::string& out, UChar32 code_point) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(code_point), 16).ptr;
  out += "\\u{";
  out.append(digits, end);
  out += '}';
}

// Printable means: not a control, format, surrogate, private-use or unassigned character, and not a
// separator other than the plain space.
bool is_printable(UChar32 code_point) {
  // Checked before the switch because u_charType classes the plain space as U_SPACE_SEPARATOR,
  // which the switch rejects.
  if (code_point == U' ') return true;
  switch (u_charType(code_point)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return false;
    default:
      return true;
  }
}

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t index = 0;
  while (index < length) {
    const std::int32_t start = index;
    UChar32 code_point = 0;
    U8_NEXT(bytes, index, length, code_point);
    switch (code_point) {
      // continue goes on to the next code point of the while loop and skips the checks below; the
      // default's break leaves only the switch.
      case U'\0': out += "\\0"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\\': out += "\\\\"; continue;
      case U'"': out += "\\\""; continue;
      default: break;
    }
    if (code_point < 0) {
      append_code_point_escape(out, 0xFFFD);  // not UTF-8; nothing parsed from JSON text gets here
    } else if (u_hasBinaryProperty(code_point, UCHAR_GRAPHEME_EXTEND) || !is_printable(code_point)) {
      append_code_point_escape(out, code_point);
    } else {
      // Copies the source bytes as they are, with no re-encoding.
      out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(index - start)));
    }
  }
  out += '"';
}

// The shortest digits that read back as the same double, laid out in plain positional notation for
// decimal exponents from -6 to 20 and in exponent notation (no '+', no leading zeros) beyond; always
// with a fraction or an exponent, so that the text never reads as an integer.
void append_float(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  char buffer[64];
  // With no precision given, the scientific form has the shortest digits that round-trip, for
  // example 1.5 as "1.5e+00" and 1e21 as "1e+21".
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
  const auto e = scientific.find('e');
  int exponent = 0;
  // The '+' is skipped because from_chars does not accept it, while a '-' is parsed with the
  // digits. For example, "1e-07" gives -7, and "1e+21" gives 21, which is written out as "1e21".
  std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), end, exponent);
  if (exponent < -6 || exponent > 20) {
    out += scientific.substr(0, e + 1);
    out += std::to_string(exponent);
    return;
  }
  std::string_view mantissa = scientific.substr(0, e);
  if (mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  // The mantissa without its point, so "1.2345" becomes "12345" and "1" stays "1".
  std::string digits(mantissa.substr(0, 1));
  if (mantissa.size() > 2) digits += mantissa.substr(2);  // without the decimal point
  // For 1.5e-3, the exponent is -3, so the text is "0." followed by 2 zeros and then "15", giving
  // "0.0015".
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return;
  }
  // For 123.45, the exponent is 2, so there are 3 integer digits and the text is "123.45". For
  // 1e20, the single digit is padded with 20 zeros and then ".0" is added.
  const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= integer_digits) {
    out += digits;
    out.append(integer_digits - digits.size(), '0');
    out += ".0";
  } else {
    out += digits.substr(0, integer_digits);
    out += '.';
    out += digits.substr(integer_digits);
  }
}

}  // namespace

std::string describe_json_value(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  std::string out;
  switch (value.type()) {
    case Type::null:
    case Type::discarded:
      return "null";
    case Type::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Type::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Type::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Type::number_float:
      out = "floating point `";
      append_float(out, value.get<double>());
      out += '`';
      return out;
    case Type::string:
      out = "string ";
      append_quoted(out, value.get_ref<const std::string&>());
      return out;
    case Type::array:
    case Type::binary:
      return "sequence";
    case Type::object:
      return "map";
  }
  // Reached only for a type value that none of the cases above names.
  return "null";
}

}  // namespace corvanta::services
