/*
 * Tests decode_notification_payload and decode_action_data, which build NotificationPayload and
 * NotificationActionData records from parsed JSON, along with the key mapper and type descriptions
 * they rely on. The success tables compare every field of the decoded record. The failure tables
 * compare the exact error message, so they also pin the order in which the decoders inspect fields
 * and report the first fault. Both records accept either an object keyed by name or a positional
 * array. The action may be a bare variant name or a single-key map whose value is null.
 */
#include <gtest/gtest.h>

#include "services/notifications/notification_records.h"

namespace corvanta::services {
namespace {

using Action = NotificationAction;
using Opt = std::optional<std::string>;

// Two records are equal when all four fields match. The tests wrap this comparison in EXPECT_TRUE,
// so a failure reports only true or false, not the records themselves.
bool operator==(const NotificationActionData& a, const NotificationActionData& b) {
  return a.action == b.action && a.chatId == b.chatId && a.url == b.url && a.message == b.message;
}

struct PayloadCase {
  const char* json;
  NotificationPayload payload;
};

class PayloadDecodes : public testing::TestWithParam<PayloadCase> {};

// ASSERT_TRUE stops the test on a failed decode and streams the decoder's message, so value() is
// read only after ok() holds.
TEST_P(PayloadDecodes, ToTheRecord) {
  const auto decoded = decode_notification_payload(nlohmann::json::parse(GetParam().json));
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_EQ(decoded.value().title, GetParam().payload.title);
  EXPECT_EQ(decoded.value().message, GetParam().payload.message);
  EXPECT_TRUE(decoded.value().data == GetParam().payload.data);
}

// These rows cover both spellings of the action key, action and type. They show that unknown
// top-level keys such as extra are skipped and that empty strings stay present rather than absent.
// They also cover the positional form [title, message, data], whose data element may be either an
// array or an object.
INSTANTIATE_TEST_SUITE_P(
    Table, PayloadDecodes,
    testing::Values(
        PayloadCase{R"({"title":"T","message":"M","data":{"action":"OPEN_CHAT","chatId":"c1"}})",
                    {"T", "M", {Action::OPEN_CHAT, "c1", Opt(), Opt()}}},
        PayloadCase{R"({"title":"T","message":"M","data":{"type":"OPEN_CHAT","chatId":"c1"}})",
                    {"T", "M", {Action::OPEN_CHAT, "c1", Opt(), Opt()}}},
        PayloadCase{R"({"title":"","message":"","extra":[1,{}],"data":{"action":"OPEN_URL","url":"u","message":"m"}})",
                    {"", "", {Action::OPEN_URL, Opt(), "u", "m"}}},
        PayloadCase{R"(["T","M",["OPEN_CHAT","c1",null,null]])", {"T", "M", {Action::OPEN_CHAT, "c1", Opt(), Opt()}}},
        PayloadCase{R"(["T","M",{"action":{"OPEN_URL":null},"url":"https://x"}])",
                    {"T", "M", {Action::OPEN_URL, Opt(), "https://x", Opt()}}}));

struct DataCase {
  const char* json;
  NotificationActionData data;
};

class ActionDataDecodes : public testing::TestWithParam<DataCase> {};

// The decoder is called on the data value directly, without the payload around it.
TEST_P(ActionDataDecodes, ToTheRecord) {
  const auto decoded = decode_action_data(nlohmann::json::parse(GetParam().json));
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_TRUE(decoded.value() == GetParam().data);
}

// An explicit null for an optional field yields an empty optional, while an empty string stays a
// present empty value. A key that differs only in case goes to the ignore path, so its value is
// not checked even when it has the wrong type, and the action comes from type alone.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionDataDecodes,
    testing::Values(DataCase{R"({"action":{"OPEN_CHAT":null},"chatId":"c1"})", {Action::OPEN_CHAT, "c1", Opt(), Opt()}},
                    DataCase{R"({"action":"OPEN_URL","url":null,"chatId":null})", {Action::OPEN_URL, Opt(), Opt(), Opt()}},
                    DataCase{R"({"action":"OPEN_CHAT","chatId":""})", {Action::OPEN_CHAT, "", Opt(), Opt()}},
                    // Keys that differ only in case are other keys, skipped unexamined.
                    DataCase{R"({"type":"OPEN_URL","Action":5,"chatid":{},"URL":"x"})", {Action::OPEN_URL, Opt(), Opt(), Opt()}},
                    DataCase{R"(["OPEN_URL",null,"u","m"])", {Action::OPEN_URL, Opt(), "u", "m"}},
                    DataCase{R"([{"OPEN_CHAT":null},"c",null,null])", {Action::OPEN_CHAT, "c", Opt(), Opt()}}));

// Shared row shape for both failure suites: the input JSON and the exact error message expected.
struct FailureCase {
  const char* json;
  const char* text;
};

class PayloadFails : public testing::TestWithParam<FailureCase> {};

TEST_P(PayloadFails, WithTheText) {
  const auto decoded = decode_notification_payload(nlohmann::json::parse(GetParam().json));
  ASSERT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.error().message, GetParam().text);
}

// nlohmann::json keeps object keys sorted, so the rows show present fields being decoded in the
// order data, message, title, and the first bad value wins. The missing-field checks then run in
// the order title, message, data. A top level that is neither an object nor an array is reported
// with its description and the expected struct name. An array shorter than three reports its
// length. A longer array is refused only after its first three elements decode.
INSTANTIATE_TEST_SUITE_P(
    Table, PayloadFails,
    testing::Values(
        FailureCase{"{}", "missing field `title`"}, FailureCase{R"({"title":"T"})", "missing field `message`"},
        FailureCase{R"({"title":"T","message":"M"})", "missing field `data`"},
        // "data" is visited before "title".
        FailureCase{R"({"title":1,"data":{}})", "missing field `action`"},
        FailureCase{R"({"title":null,"message":"M","data":{"action":"OPEN_URL"}})",
                    "invalid type: null, expected a string"},
        FailureCase{R"({"title":"T","message":["M"],"data":{"action":"OPEN_URL"}})",
                    "invalid type: sequence, expected a string"},
        FailureCase{R"({"title":"T","message":"M","data":"x"})",
                    R"(invalid type: string "x", expected struct NotificationActionData)"},
        FailureCase{R"({"data":{"action":"open_url"}})", "unknown variant `open_url`, expected `OPEN_CHAT` or `OPEN_URL`"},
        FailureCase{"5", "invalid type: integer `5`, expected struct NotificationPayload"},
        FailureCase{"1.5", "invalid type: floating point `1.5`, expected struct NotificationPayload"},
        FailureCase{"null", "invalid type: null, expected struct NotificationPayload"},
        FailureCase{R"("p")", R"(invalid type: string "p", expected struct NotificationPayload)"},
        FailureCase{"[]", "invalid length 0, expected struct NotificationPayload with 3 elements"},
        FailureCase{R"(["T"])", "invalid length 1, expected struct NotificationPayload with 3 elements"},
        FailureCase{R"(["T","M"])", "invalid length 2, expected struct NotificationPayload with 3 elements"},
        FailureCase{R"([1])", "invalid type: integer `1`, expected a string"},
        FailureCase{R"(["T",false])", "invalid type: boolean `false`, expected a string"},
        FailureCase{R"(["T","M",["OPEN_CHAT"]])", "invalid length 1, expected struct NotificationActionData with 4 elements"},
        FailureCase{R"(["T","M",{"action":"OPEN_URL"},0])", "invalid length 4, expected fewer elements in array"},
        // The extra element is not looked at before the first three have decoded.
        FailureCase{R"(["T","M",{},0])", "missing field `action`"}));

class ActionDataFails : public testing::TestWithParam<FailureCase> {};

TEST_P(ActionDataFails, WithTheText) {
  const auto decoded = decode_action_data(nlohmann::json::parse(GetParam().json));
  ASSERT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.error().message, GetParam().text);
}

// action and type both map to the action field, so giving both is a duplicate whatever type the
// second value has. Variant names are matched exactly, with no trimming or case folding. In map
// form the name is checked first, then its value must be null, and the map must hold exactly one
// key. The array form needs exactly four elements.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionDataFails,
    testing::Values(
        FailureCase{R"({"action":"OPEN_URL","type":"OPEN_URL"})", "duplicate field `action`"},
        FailureCase{R"({"action":"OPEN_URL","type":7})", "duplicate field `action`"},
        FailureCase{R"({"action":"open_url"})", "unknown variant `open_url`, expected `OPEN_CHAT` or `OPEN_URL`"},
        FailureCase{R"({"action":"OPEN_URL "})", "unknown variant `OPEN_URL `, expected `OPEN_CHAT` or `OPEN_URL`"},
        // The given name stands unescaped.
        FailureCase{R"({"action":"a\"b"})", "unknown variant `a\"b`, expected `OPEN_CHAT` or `OPEN_URL`"},
        FailureCase{R"({"action":{"OPEN_CHAT":1}})", "invalid type: integer `1`, expected unit"},
        FailureCase{R"({"action":{"OPEN_CHAT":"x"}})", R"(invalid type: string "x", expected unit)"},
        // The name is matched before the value is looked at.
        FailureCase{R"({"action":{"NOPE":1}})", "unknown variant `NOPE`, expected `OPEN_CHAT` or `OPEN_URL`"},
        FailureCase{R"({"action":{}})", "invalid value: map, expected map with a single key"},
        FailureCase{R"({"action":{"OPEN_CHAT":null,"OPEN_URL":null}})", "invalid value: map, expected map with a single key"},
        FailureCase{R"({"action":null})", "invalid type: null, expected string or map"},
        FailureCase{R"({"action":true})", "invalid type: boolean `true`, expected string or map"},
        FailureCase{R"({"action":["OPEN_URL"]})", "invalid type: sequence, expected string or map"},
        FailureCase{R"({"action":-3})", "invalid type: integer `-3`, expected string or map"},
        FailureCase{R"({"action":"OPEN_URL","url":7})", "invalid type: integer `7`, expected a string"},
        FailureCase{R"({"action":"OPEN_URL","message":{}})", "invalid type: map, expected a string"},
        FailureCase{R"({"chatId":"c1"})", "missing field `action`"},
        FailureCase{R"({"Action":"OPEN_CHAT","chatid":"c1"})", "missing field `action`"},
        // "chatId" sorts before "type": its wrong type is reported first.
        FailureCase{R"({"type":"x","chatId":2})", "invalid type: integer `2`, expected a string"},
        FailureCase{"0", "invalid type: integer `0`, expected struct NotificationActionData"},
        FailureCase{"[]", "invalid length 0, expected struct NotificationActionData with 4 elements"},
        FailureCase{R"(["OPEN_URL","c"])", "invalid length 2, expected struct NotificationActionData with 4 elements"},
        FailureCase{R"(["OPEN_URL","c",null])", "invalid length 3, expected struct NotificationActionData with 4 elements"},
        FailureCase{R"(["OPEN_URL",1,null,null])", "invalid type: integer `1`, expected a string"},
        FailureCase{R"(["OPEN_URL",null,null,null,null])", "invalid length 5, expected fewer elements in array"},
        FailureCase{R"([null,null,null,null])", "invalid type: null, expected string or map"}));

// decode_action_data_key is case-sensitive. Only the exact spellings map to fields, with type as
// an alias of action, and anything else, such as Type, maps to ignore. The two description
// functions give the struct names that appear in the invalid type and invalid length messages
// above.
TEST(NotificationRecords, KeyMappingAndDescriptions) {
  EXPECT_EQ(decode_action_data_key("action"), ActionDataField::action);
  EXPECT_EQ(decode_action_data_key("type"), ActionDataField::action);
  EXPECT_EQ(decode_action_data_key("chatId"), ActionDataField::chatId);
  EXPECT_EQ(decode_action_data_key("url"), ActionDataField::url);
  EXPECT_EQ(decode_action_data_key("message"), ActionDataField::message);
  EXPECT_EQ(decode_action_data_key("Type"), ActionDataField::ignore);
  EXPECT_EQ(describe_notification_payload(), "struct NotificationPayload");
  EXPECT_EQ(describe_notification_action_data(), "struct NotificationActionData");
}

}  // namespace
}  // namespace corvanta::services
