/*
 * Table-driven tests pin the exact text of two JSON helpers. describe_json_value renders a parsed
 * nlohmann::json value as a kind word followed by its value. json_string_literal turns raw text
 * into a quoted JSON string literal. Each parameterized suite feeds one row of input through a
 * single call and compares the result with the expected text, and the rows share no state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/json/json_string_literal.h"
#include "services/json/value_description.h"

namespace corvanta::services {
namespace {

// One row: JSON source text that the test parses, and the exact description expected back.
struct DescriptionCase {
  const char* json;
  const char* description;
};

class ValueDescription : public testing::TestWithParam<DescriptionCase> {};

TEST_P(ValueDescription, DescribesTheParsedValue) {
  // Parsing happens in the test body, so a malformed json entry throws from nlohmann::json::parse
  // before describe_json_value is reached.
  EXPECT_EQ(describe_json_value(nlohmann::json::parse(GetParam().json)), GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValueDescription,
    testing::Values(DescriptionCase{"null", "null"}, DescriptionCase{"true", "boolean `true`"},
                    DescriptionCase{"false", "boolean `false`"}, DescriptionCase{"5", "integer `5`"},
                    DescriptionCase{"-42", "integer `-42`"},
                    DescriptionCase{"18446744073709551615", "integer `18446744073709551615`"},
                    DescriptionCase{"-9223372036854775808", "integer `-9223372036854775808`"},
                    DescriptionCase{"18446744073709551616", "floating point `18446744073709552000.0`"},
                    DescriptionCase{"1.5", "floating point `1.5`"}, DescriptionCase{"2.0", "floating point `2.0`"},
                    DescriptionCase{"1e2", "floating point `100.0`"},
                    DescriptionCase{"1e300", "floating point `1e300`"},
                    DescriptionCase{"1e-7", "floating point `1e-7`"},
                    DescriptionCase{"0.000001", "floating point `0.000001`"},
                    DescriptionCase{"1e21", "floating point `1e21`"},
                    DescriptionCase{"-2.5e-10", "floating point `-2.5e-10`"},
                    DescriptionCase{"0.1", "floating point `0.1`"},
                    DescriptionCase{"123.456", "floating point `123.456`"},
                    DescriptionCase{"1e20", "floating point `100000000000000000000.0`"},
                    DescriptionCase{"-1.5e-6", "floating point `-0.0000015`"},
                    DescriptionCase{"1.7976931348623157e308", "floating point `1.7976931348623157e308`"}, DescriptionCase{"-0.0", "floating point `-0.0`"},
                    DescriptionCase{R"("x")", R"(string "x")"}, DescriptionCase{R"("")", R"(string "")"},
                    DescriptionCase{R"("a\"b\\c'd/")", R"(string "a\"b\\c'd/")"},
                    DescriptionCase{R"("\t\r\n\u0000")", R"(string "\t\r\n\0")"},
                    DescriptionCase{R"("\u0001\u001f\u007f\u0085")", R"(string "\u{1}\u{1f}\u{7f}\u{85}")"},
                    // No-break space, zero-width space, line separator, private use, unassigned.
                    DescriptionCase{R"("\u00a0\u200b\u2028\ue000\u0378")",
                                    R"(string "\u{a0}\u{200b}\u{2028}\u{e000}\u{378}")"},
                    // Combining marks are escaped, precomposed letters and other scripts are not.
                    DescriptionCase{R"("e\u0301\u00e9\u05d0\u4e2d")", "string \"e\\u{301}\u00e9\u05d0\u4e2d\""},
                    DescriptionCase{R"("\ud83d\ude00")", "string \"\U0001F600\""}, DescriptionCase{"[]", "sequence"},
                    DescriptionCase{"[1]", "sequence"}, DescriptionCase{"{}", "map"},
                    DescriptionCase{R"({"a":1})", "map"}));

// A json_string_literal row: the raw text in, and the full literal with its surrounding quotes
// out.
struct LiteralCase {
  const char* text;
  const char* literal;
};

class JsonStringLiteral : public testing::TestWithParam<LiteralCase> {};

TEST_P(JsonStringLiteral, EscapesOnlyWhatJsonRequires) {
  EXPECT_EQ(json_string_literal(GetParam().text), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(Table, JsonStringLiteral,
                         testing::Values(LiteralCase{"", R"("")"}, LiteralCase{"/c1", R"("/c1")"},
                                         LiteralCase{"a\"b\\c", R"("a\"b\\c")"},
                                         LiteralCase{"\b\f\n\r\t", R"("\b\f\n\r\t")"},
                                         LiteralCase{"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
                                         LiteralCase{"https://x.example/ü?q=1&r='2'",
                                                     "\"https://x.example/ü?q=1&r='2'\""}));

TEST(JsonStringLiteral, KeepsNulInsideTheText) {
  EXPECT_EQ(json_string_literal(std::string_view("a\0b", 3)), R"("a\u0000b")");
}

}  // namespace
}  // namespace corvanta::services
