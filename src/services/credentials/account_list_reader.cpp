// A strict reader for exactly one shape, an array of strings, whose failure texts name what went wrong
// and where. A general JSON parser would accept the same texts but word its failures differently.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "services/credentials/account_list_text.h"
#include "services/json/value_description.h"

namespace corvanta::services {
namespace {

// Each message gets " at line L column C" appended by fail.
constexpr std::string_view kEofWhileParsingList = "EOF while parsing a list";
constexpr std::string_view kEofWhileParsingString = "EOF while parsing a string";
constexpr std::string_view kEofWhileParsingValue = "EOF while parsing a value";
constexpr std::string_view kExpectedListCommaOrEnd = "expected `,` or `]`";
constexpr std::string_view kExpectedSomeIdent = "expected ident";
constexpr std::string_view kExpectedSomeValue = "expected value";
constexpr std::string_view kInvalidEscape = "invalid escape";
constexpr std::string_view kInvalidNumber = "invalid number";
constexpr std::string_view kNumberOutOfRange = "number out of range";
constexpr std::string_view kControlCharacter = "control character (\\u0000-\\u001F) found while parsing a string";
constexpr std::string_view kLoneLeadingSurrogate = "lone leading surrogate in hex escape";
constexpr std::string_view kTrailingComma = "trailing comma";
constexpr std::string_view kTrailingCharacters = "trailing characters";
constexpr std::string_view kUnexpectedEndOfHexEscape = "unexpected end of hex escape";

// ASCII digits only, whatever the locale.
bool is_digit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

std::optional<std::uint16_t> hex_value(unsigned char byte) {
  if (is_digit(byte)) return static_cast<std::uint16_t>(byte - '0');
  if (byte >= 'a' && byte <= 'f') return static_cast<std::uint16_t>(byte - 'a' + 10);
  if (byte >= 'A' && byte <= 'F') return static_cast<std::uint16_t>(byte - 'A' + 10);
  return std::nullopt;
}

// Encodes one code point as one to four bytes. For example, U+00E9 becomes 0xC0|(0xE9>>6) = 0xC3,
// then 0x80|(0xE9&0x3F) = 0xA9. Callers pass only code points at or below 0x10FFFF that are not
// surrogates.
void append_utf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// Decimal text to double, independent of the process locale (which may use a decimal comma).
double parse_decimal_text(const std::string& text) {
  // The C locale is created once and shared by all later calls; strtod_l ignores the process
  // locale.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtod_l(text.c_str(), nullptr, c_locale);
}

// Every step returns false after recording the failure; the failure's position is the byte index that
// the step names: `here` is just after the last byte consumed, `at_next` the byte about to be read.
class AccountListReader {
 public:
  // The reader keeps only a view, so the text must outlive it; read_account_list uses a temporary
  // reader within the call.
  explicit AccountListReader(std::string_view text) : text_(text) {}

  fw::Result<AccountList> read() {
    AccountList accounts;
    if (!read_list(accounts)) return fw::Error{std::move(failure_)};
    return accounts;
  }

 private:
  bool read_list(AccountList& accounts) {
    skip_whitespace();
    // Empty or all-whitespace text fails here, reporting the position one past the last byte.
    if (at_end()) return fail_at_next(kEofWhileParsingValue);
    if (peek() != '[') return fail_invalid_type("a sequence");
    ++index_;
    // The first element needs no comma before it; later ones do.
    for (bool first = true;; first = false) {
      skip_whitespace();
      if (at_end()) return fail_at_next(kEofWhileParsingList);
      if (peek() == ']') break;
      if (!first) {
        if (peek() != ',') return fail_at_next(kExpectedListCommaOrEnd);
        ++index_;
        skip_whitespace();
        if (at_end()) return fail_at_next(kEofWhileParsingValue);
        // Catches input such as ["a",].
        if (peek() == ']') return fail_at_next(kTrailingComma);
      }
      // A non-string element is read far enough to name what was found in the message.
      if (peek() != '"') return fail_invalid_type("a string");
      ++index_;
      std::string element;
      if (!read_string_body(element)) return false;
      accounts.push_back(std::move(element));
    }
    // Steps past the ']' that ended the loop.
    ++index_;  // the closing bracket
    skip_whitespace();
    // Anything other than whitespace after the closing bracket is refused.
    if (!at_end()) return fail_at_next(kTrailingCharacters);
    return true;
  }

  // After the opening quotation mark, up to and including the closing one.
  bool read_string_body(std::string& out) {
    for (;;) {
      const std::size_t start = index_;
      while (!at_end() && peek() != '"' && peek() != '\\' && peek() >= 0x20) ++index_;
      out.append(text_.substr(start, index_ - start));
      if (at_end()) return fail_here(kEofWhileParsingString);
      const unsigned char byte = peek();
      ++index_;
      if (byte == '"') return true;
      // A raw byte below 0x20 inside a string fails, with the position just after that byte.
      if (byte != '\\') return fail_here(kControlCharacter);
      if (!read_escape(out)) return false;
    }
  }

  bool read_escape(std::string& out) {
    if (at_end()) return fail_here(kEofWhileParsingString);
    const unsigned char byte = peek();
    ++index_;
    switch (byte) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': return read_unicode_escape(out);
      default: return fail_here(kInvalidEscape);
    }
  }

  // A code point outside the Basic Multilingual Plane comes as a leading and a trailing surrogate
  // escape; a surrogate on its own is refused, since the result must be valid UTF-8.
  bool read_unicode_escape(std::string& out) {
    std::uint16_t first = 0;
    if (!read_hex_escape(first)) return false;
    if (first >= 0xDC00 && first <= 0xDFFF) return fail_here(kLoneLeadingSurrogate);
    if (first < 0xD800 || first > 0xDBFF) {
      append_utf8(out, first);
      return true;
    }
    for (const char expected : {'\\', 'u'}) {
      if (at_end()) return fail_here(kEofWhileParsingString);
      const bool matches = peek() == static_cast<unsigned char>(expected);
      ++index_;
      if (!matches) return fail_here(kUnexpectedEndOfHexEscape);
    }
    std::uint16_t second = 0;
    if (!read_hex_escape(second)) return false;
    if (second < 0xDC00 || second > 0xDFFF) return fail_here(kLoneLeadingSurrogate);
    append_utf8(out, 0x10000 + ((static_cast<std::uint32_t>(first - 0xD800) << 10) | (second - 0xDC00u)));
    return true;
  }

  bool read_hex_escape(std::uint16_t& value) {
    // With fewer than four bytes left, the index jumps to the end so the failure reports the end
    // of the text.
    if (text_.size() - index_ < 4) {
      index_ = text_.size();
      return fail_here(kEofWhileParsingString);
    }
    value = 0;
    bool valid = true;
    // All four bytes are read even after a bad digit, so a failure's position is after the whole
    // escape.
    for (int i = 0; i < 4; ++i) {
      const auto digit = hex_value(static_cast<unsigned char>(text_[index_ + static_cast<std::size_t>(i)]));
      valid = valid && digit.has_value();
      value = static_cast<std::uint16_t>((value << 4) | digit.value_or(0));
    }
    index_ += 4;
    // Returns true when all four were hex; otherwise it records the failure and returns false.
    return valid || fail_here(kInvalidEscape);
  }

  // A value where `expected` should stand: read it far enough to describe it (or to find it malformed).
  bool fail_invalid_type(std::string_view expected) {
    // Stays null for the literal null.
    nlohmann::json found;
    switch (peek()) {
      case 'n':
        ++index_;
        if (!read_ident("ull")) return false;
        break;
      case 't':
        ++index_;
        if (!read_ident("rue")) return false;
        found = true;
        break;
      case 'f':
        ++index_;
        if (!read_ident("alse")) return false;
        found = false;
        break;
      case '-':
        ++index_;
        if (!read_number(false, found)) return false;
        break;
      case '"': {
        ++index_;
        std::string text;
        if (!read_string_body(text)) return false;
        found = std::move(text);
        break;
      }
      // For an array or object only the opening byte is examined; its contents are never read.
      case '[': found = nlohmann::json::array(); break;
      case '{': found = nlohmann::json::object(); break;
      default:
        // Any other byte cannot start a value.
        if (!is_digit(peek())) return fail_at_next(kExpectedSomeValue);
        if (!read_number(true, found)) return false;
    }
    // The position reported is just after the value that was consumed.
    std::string message = "invalid type: " + describe_json_value(found) + ", expected ";
    message += expected;
    return fail_here(message);
  }

  // Checks the rest of a literal byte by byte: "nul" at the end reports EOF, while "nulx" reports
  // expected ident.
  bool read_ident(std::string_view rest) {
    for (const char expected : rest) {
      if (at_end()) return fail_here(kEofWhileParsingValue);
      const bool matches = peek() == static_cast<unsigned char>(expected);
      ++index_;
      if (!matches) return fail_here(kExpectedSomeIdent);
    }
    return true;
  }

  // After an optional minus sign: an integer that fits 64 bits stays an integer, anything else is a
  // double, and a double too large to hold is out of range.
  bool read_number(bool positive, nlohmann::json& value) {
    const std::size_t start = index_;
    if (at_end()) return fail_here(kEofWhileParsingValue);
    const unsigned char first = peek();
    ++index_;
    if (!is_digit(first)) return fail_here(kInvalidNumber);
    // A leading zero followed by a digit, as in "01", is refused.
    if (first == '0' && !at_end() && is_digit(peek())) return fail_at_next(kInvalidNumber);
    bool fits = true;
    std::uint64_t significand = first - '0';
    while (!at_end() && is_digit(peek())) {
      const std::uint64_t digit = peek() - '0';
      // significand × 10 + digit stays within UINT64_MAX exactly when significand ≤ (UINT64_MAX −
      // digit) / 10. After an overflow the remaining digits are still consumed, but the value is
      // read as a double.
      fits = fits && significand <= (UINT64_MAX - digit) / 10;
      if (fits) significand = significand * 10 + digit;
      ++index_;
    }
    bool integral = fits;
    if (!at_end() && peek() == '.') {
      integral = false;
      ++index_;
      const std::size_t digits = index_;
      while (!at_end() && is_digit(peek())) ++index_;
      // "1." at the end reports EOF; "1.x" reports an invalid number.
      if (index_ == digits) return fail_at_next(at_end() ? kEofWhileParsingValue : kInvalidNumber);
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      integral = false;
      ++index_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++index_;
      if (at_end()) return fail_here(kEofWhileParsingValue);
      const bool digit = is_digit(peek());
      ++index_;
      if (!digit) return fail_here(kInvalidNumber);
      while (!at_end() && is_digit(peek())) ++index_;
    }
    if (integral && positive) {
      value = significand;
      return true;
    }
    // A negative integer can reach 2^63. Unsigned 0 − significand wraps, and the cast yields −2^63
    // for "-9223372036854775808". "-0" has significand 0 and falls through to the double −0.0.
    if (integral && significand != 0 && significand <= static_cast<std::uint64_t>(INT64_MAX) + 1) {
      value = static_cast<std::int64_t>(0 - significand);
      return true;
    }
    // start lies after any minus sign, so only the magnitude is parsed; the sign is applied below.
    const double magnitude = parse_decimal_text(std::string(text_.substr(start, index_ - start)));
    // For example, 1e400 overflows to infinity and is refused.
    if (std::isinf(magnitude)) return fail_here(kNumberOutOfRange);
    value = positive ? magnitude : -magnitude;
    return true;
  }

  // The four JSON whitespace bytes only.
  void skip_whitespace() {
    while (!at_end() && (peek() == ' ' || peek() == '\n' || peek() == '\t' || peek() == '\r')) ++index_;
  }
  bool at_end() const { return index_ >= text_.size(); }
  unsigned char peek() const { return static_cast<unsigned char>(text_[index_]); }

  bool fail_here(std::string_view message) { return fail(message, index_); }
  // One past the index, but never beyond the text's end.
  bool fail_at_next(std::string_view message) { return fail(message, std::min(text_.size(), index_ + 1)); }

  // Lines count from 1; the column is the number of bytes between the line's start and the index.
  bool fail(std::string_view message, std::size_t index) {
    const std::string_view before = text_.substr(0, index);
    const std::size_t last_line_feed = before.rfind('\n');
    const std::size_t line_start = last_line_feed == std::string_view::npos ? 0 : last_line_feed + 1;
    std::size_t line = 1;
    for (std::size_t i = 0; i < line_start; ++i) line += text_[i] == '\n' ? 1 : 0;
    failure_ = std::string(message) + " at line " + std::to_string(line) + " column " +
               std::to_string(index - line_start);
    return false;
  }

  std::string_view text_;
  std::size_t index_ = 0;
  // Holds the last recorded message; read moves it into the error.
  std::string failure_;
};

}  // namespace

// The reader is a temporary that lives only for this call, so the view of the caller's text stays
// valid throughout.
fw::Result<AccountList> read_account_list(std::string_view text) { return AccountListReader(text).read(); }

}  // namespace corvanta::services
