/*
 * Table-driven tests of the account list text format: writing an AccountList as compact JSON,
 * reading it back, accepting loose spacing, escapes and repeats in stored order, and rejecting
 * malformed or wrongly shaped text with an exact message that ends in a line and column. Each
 * suite runs one parameterised test over a table of case structs. Writer cases also read their
 * expected text back, so writer output must parse to the list it came from.
 */
#include <gtest/gtest.h>

#include "services/credentials/account_list_text.h"

namespace corvanta::services {
namespace {

// Pairs a list with the exact text the writer must produce; the same text must also read back to
// that list.
struct WriteCase {
  AccountList accounts;
  std::string text;
};

class AccountListWriter : public testing::TestWithParam<WriteCase> {};

TEST_P(AccountListWriter, WritesCompactJsonThatReadsBack) {
  // Exact comparison fixes spacing, element order and the choice of escapes, so any change to the
  // writer's output shows up here.
  EXPECT_EQ(write_account_list(GetParam().accounts), GetParam().text);
  const auto read = read_account_list(GetParam().text);
  // ASSERT stops the test before read.value() is used on a failed read, and streams the reader's
  // message.
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read.value(), GetParam().accounts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AccountListWriter,
    testing::Values(WriteCase{{}, "[]"}, WriteCase{{"a@x"}, R"(["a@x"])"},
                    WriteCase{{"b@x", "a@x", "a@x"}, R"(["b@x","a@x","a@x"])"}, WriteCase{{""}, R"([""])"},
                    WriteCase{{"q\"b\\s/\x7f\u00e9\U0001F600"}, "[\"q\\\"b\\\\s/\x7f\u00e9\U0001F600\"]"},
                    WriteCase{{"\b\t\n\f\r\x01\x1f"}, R"(["\b\t\n\f\r\u0001\u001f"])"}));

struct AcceptCase {
  std::string text;
  AccountList accounts;
};

class AccountListReaderAccepts : public testing::TestWithParam<AcceptCase> {};

// Elements come back in stored order, with repeats kept and no trimming or case folding (" B@X "
// stays as it is).
TEST_P(AccountListReaderAccepts, TakesElementsAsStored) {
  const auto read = read_account_list(GetParam().text);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read.value(), GetParam().accounts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AccountListReaderAccepts,
    testing::Values(AcceptCase{"[]", {}}, AcceptCase{" \t\r\n[ \n]\r\n", {}},
                    AcceptCase{" [ \"a\" ,\t\"b\" ] \n", {"a", "b"}},
                    AcceptCase{R"(["b","a","a"])", {"b", "a", "a"}},
                    AcceptCase{R"([" B@X "])", {" B@X "}},
                    AcceptCase{R"(["\"\\\/\b\f\n\r\t"])", {"\"\\/\b\f\n\r\t"}},
                    AcceptCase{R"(["\u00e9\u00E9\ud83d\ude00\u0000"])",
                               {std::string("\u00e9\u00e9\U0001F600\0", 9)}},
                    AcceptCase{"[\"\u00fc\x7f\"]", {"\u00fc\x7f"}}));

struct RejectCase {
  std::string text;
  // The whole error text, position included, is compared.
  std::string message;
};

class AccountListReaderRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(AccountListReaderRejects, GivesMessageAndPosition) {
  const auto read = read_account_list(GetParam().text);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, AccountListReaderRejects,
    testing::Values(
        RejectCase{"", "EOF while parsing a value at line 1 column 0"},
        RejectCase{"   ", "EOF while parsing a value at line 1 column 3"},
        RejectCase{"[", "EOF while parsing a list at line 1 column 1"},
        RejectCase{"[\n", "EOF while parsing a list at line 2 column 0"},
        RejectCase{R"(["a")", "EOF while parsing a list at line 1 column 4"},
        RejectCase{R"(["a)", "EOF while parsing a string at line 1 column 3"},
        RejectCase{R"(["a",)", "EOF while parsing a value at line 1 column 5"},
        RejectCase{R"(["a",])", "trailing comma at line 1 column 6"},
        RejectCase{R"(["a"]])", "trailing characters at line 1 column 6"},
        RejectCase{R"(["a","b"] x)", "trailing characters at line 1 column 11"},
        RejectCase{R"(["a" "b"])", "expected `,` or `]` at line 1 column 6"},
        RejectCase{"[\"a\",\n  x]", "expected value at line 2 column 3"},
        RejectCase{"[,]", "expected value at line 1 column 2"},
        RejectCase{"[nul]", "expected ident at line 1 column 5"},
        RejectCase{"[tru", "EOF while parsing a value at line 1 column 4"},
        RejectCase{"[01]", "invalid number at line 1 column 3"},
        RejectCase{"[-]", "invalid number at line 1 column 3"},
        RejectCase{"[1.]", "invalid number at line 1 column 4"},
        RejectCase{"[1e]", "invalid number at line 1 column 4"},
        RejectCase{"[1e400]", "number out of range at line 1 column 6"},
        RejectCase{R"(["\x"])", "invalid escape at line 1 column 4"},
        RejectCase{R"(["\u12G4"])", "invalid escape at line 1 column 8"},
        RejectCase{R"(["\u12)", "EOF while parsing a string at line 1 column 6"},
        RejectCase{R"(["\udc00"])", "lone leading surrogate in hex escape at line 1 column 8"},
        RejectCase{R"(["\ud800x"])", "unexpected end of hex escape at line 1 column 9"},
        RejectCase{R"(["\ud800\u0041"])", "lone leading surrogate in hex escape at line 1 column 14"},
        RejectCase{"[\"a\tb\"]",
                   "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"}));

// Well-formed JSON of the wrong type: the message names what was found, with its value. It expects
// "a sequence" at top level and "a string" for elements. Scalars are reported after their last
// character ("null" at column 4), while containers are reported at their opening ("[[]]" at column
// 1).
INSTANTIATE_TEST_SUITE_P(
    WrongShape, AccountListReaderRejects,
    testing::Values(RejectCase{"{}", "invalid type: map, expected a sequence at line 1 column 0"},
                    RejectCase{"null", "invalid type: null, expected a sequence at line 1 column 4"},
                    RejectCase{"true", "invalid type: boolean `true`, expected a sequence at line 1 column 4"},
                    RejectCase{" 7", "invalid type: integer `7`, expected a sequence at line 1 column 2"},
                    RejectCase{R"("abc")", R"(invalid type: string "abc", expected a sequence at line 1 column 5)"},
                    RejectCase{"[1]", "invalid type: integer `1`, expected a string at line 1 column 2"},
                    RejectCase{"[-5]", "invalid type: integer `-5`, expected a string at line 1 column 3"},
                    RejectCase{"[1.5]", "invalid type: floating point `1.5`, expected a string at line 1 column 4"},
                    RejectCase{"[\"a\",\nfalse]",
                               "invalid type: boolean `false`, expected a string at line 2 column 5"},
                    RejectCase{"[[]]", "invalid type: sequence, expected a string at line 1 column 1"},
                    RejectCase{R"([{"a":1}])", "invalid type: map, expected a string at line 1 column 1"},
                    // The first element's type is reported before a later syntax error.
                    RejectCase{"[null,", "invalid type: null, expected a string at line 1 column 5"}));

}  // namespace
}  // namespace corvanta::services
