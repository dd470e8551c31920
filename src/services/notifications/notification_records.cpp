/*
 * Decodes a notification payload and its click-action data from JSON. Each record may be an object
 * keyed by field name or a positional array. The first problem found ends decoding with one
 * message, such as an invalid type, a duplicate field, a missing field or an invalid length.
 * Object decoding keeps each field in an optional to find repeats and gaps, and it skips unknown
 * keys. Array decoding checks the length before each element, so an element's type failure is
 * reported before a shortness failure.
 */
#include "services/notifications/notification_records.h"

#include "services/json/value_description.h"

namespace corvanta::services {
namespace {

// For example, a found value of 5 with "a string" expected gives "invalid type: integer `5`,
// expected a string".
fw::Error invalid_type(const nlohmann::json& found, std::string_view expected) {
  std::string text = "invalid type: " + describe_json_value(found) + ", expected ";
  text += expected;
  return fw::Error{std::move(text)};
}

fw::Error duplicate_field(std::string_view field) {
  return fw::Error{"duplicate field `" + std::string(field) + "`"};
}

fw::Error missing_field(std::string_view field) { return fw::Error{"missing field `" + std::string(field) + "`"}; }

fw::Error invalid_length(std::size_t length, std::string_view expected) {
  return fw::Error{"invalid length " + std::to_string(length) + ", expected " + std::string(expected)};
}

// Used only after every expected element has decoded, and it reports the actual length.
fw::Error too_many_elements(std::size_t length) { return invalid_length(length, "fewer elements in array"); }

// A required string field.
fw::Result<std::string> decode_string(const nlohmann::json& value) {
  if (!value.is_string()) return invalid_type(value, "a string");
  return value.get<std::string>();
}

// An optional string field: null is absent.
fw::Result<std::optional<std::string>> decode_optional_string(const nlohmann::json& value) {
  // Only null and a string are told apart here; a key that is missing is handled by the caller.
  if (value.is_null()) return std::optional<std::string>();
  if (!value.is_string()) return invalid_type(value, "a string");
  return std::optional<std::string>(value.get<std::string>());
}

std::string_view field_name(ActionDataField field) {
  switch (field) {
    case ActionDataField::action: return "action";
    case ActionDataField::chatId: return "chatId";
    case ActionDataField::url: return "url";
    case ActionDataField::message: return "message";
    case ActionDataField::ignore: break;
  }
  // Reached only for ignore, which callers skip before they ask for a name.
  return "";
}

}  // namespace

std::string_view describe_notification_payload() { return "struct NotificationPayload"; }
std::string_view describe_notification_action_data() { return "struct NotificationActionData"; }

fw::Result<NotificationAction> decode_notification_action_name(std::string_view name) {
  if (name == "OPEN_CHAT") return NotificationAction::OPEN_CHAT;
  if (name == "OPEN_URL") return NotificationAction::OPEN_URL;
  return fw::Error{"unknown variant `" + std::string(name) + "`, expected `OPEN_CHAT` or `OPEN_URL`"};
}

fw::Result<NotificationAction> decode_notification_action_value(const nlohmann::json& value) {
  if (value.is_string()) return decode_notification_action_name(value.get_ref<const std::string&>());
  if (value.is_object()) {
    // The size check comes before the name is looked at, so {} and maps with two keys fail with
    // the same text.
    if (value.size() != 1) return fw::Error{"invalid value: map, expected map with a single key"};
    const auto only = value.begin();
    auto action = decode_notification_action_name(only.key());
    // The name is checked before the value, so {"BAD": 1} reports the unknown variant rather than
    // the invalid type.
    if (!action.ok()) return action;
    if (!only.value().is_null()) return invalid_type(only.value(), "unit");
    return action;
  }
  // For example, 5 gives "invalid type: integer `5`, expected string or map".
  return invalid_type(value, "string or map");
}

ActionDataField decode_action_data_key(std::string_view key) {
  if (key == "action" || key == "type") return ActionDataField::action;
  if (key == "chatId") return ActionDataField::chatId;
  if (key == "url") return ActionDataField::url;
  if (key == "message") return ActionDataField::message;
  return ActionDataField::ignore;
}

fw::Result<NotificationActionData> decode_action_data_object(const nlohmann::json& object) {
  std::optional<NotificationAction> action;
  // The outer optional records that the key was seen, and the inner one records whether its value
  // was null. A repeat is therefore caught even when the first value was null.
  std::optional<std::optional<std::string>> chat_id;
  std::optional<std::optional<std::string>> url;
  std::optional<std::optional<std::string>> message;
  for (const auto& [key, value] : object.items()) {
    const ActionDataField field = decode_action_data_key(key);
    if (field == ActionDataField::ignore) continue;
    if (field == ActionDataField::action) {
      // "action" sorts before "type", so an object with both fails here on "type", whatever its value.
      if (action) return duplicate_field("action");
      auto decoded = decode_notification_action_value(value);
      if (!decoded.ok()) return decoded.error();
      action = decoded.value();
      continue;
    }
    // By this point, the field can only be chatId, url or message.
    auto& slot = field == ActionDataField::chatId ? chat_id : field == ActionDataField::url ? url : message;
    if (slot) return duplicate_field(field_name(field));
    auto decoded = decode_optional_string(value);
    if (!decoded.ok()) return decoded.error();
    slot = std::move(decoded).value();
  }
  if (!action) return missing_field("action");
  // Keys that were never seen become absent, the same as an explicit null.
  return NotificationActionData{*action, chat_id.value_or(std::nullopt), url.value_or(std::nullopt),
                                message.value_or(std::nullopt)};
}

fw::Result<NotificationActionData> decode_action_data_array(const nlohmann::json& array) {
  const std::size_t length = array.size();
  // The length is checked just before each element is read. With ["OPEN_URL", 5], element 1 fails
  // as "invalid type: integer `5`, expected a string" before the short length is reported.
  const auto too_short = [](std::size_t n) { return invalid_length(n, "struct NotificationActionData with 4 elements"); };
  if (length == 0) return too_short(0);
  auto action = decode_notification_action_value(array[0]);
  if (!action.ok()) return action.error();
  NotificationActionData data{action.value(), {}, {}, {}};
  // Maps array positions 1 to 3 onto the three optional fields, in that order.
  std::optional<std::string>* optional_fields[] = {&data.chatId, &data.url, &data.message};
  for (std::size_t k = 1; k <= 3; ++k) {
    if (length == k) return too_short(k);
    auto decoded = decode_optional_string(array[k]);
    if (!decoded.ok()) return decoded.error();
    *optional_fields[k - 1] = std::move(decoded).value();
  }
  // Checked only after all four elements have decoded, so a length of 5 with a bad fourth element
  // reports the element instead.
  if (length > 4) return too_many_elements(length);
  return data;
}

fw::Result<NotificationActionData> decode_action_data(const nlohmann::json& value) {
  if (value.is_object()) return decode_action_data_object(value);
  if (value.is_array()) return decode_action_data_array(value);
  return invalid_type(value, describe_notification_action_data());
}

fw::Result<NotificationPayload> decode_notification_payload_object(const nlohmann::json& object) {
  std::optional<std::string> title;
  std::optional<std::string> message;
  std::optional<NotificationActionData> data;
  for (const auto& [key, value] : object.items()) {
    // Both title and message are required strings, so a null value is an invalid type here, unlike
    // the optional fields of the action data.
    if (key == "title" || key == "message") {
      auto& slot = key == "title" ? title : message;
      if (slot) return duplicate_field(key);
      auto decoded = decode_string(value);
      if (!decoded.ok()) return decoded.error();
      slot = std::move(decoded).value();
    } else if (key == "data") {
      if (data) return duplicate_field("data");
      auto decoded = decode_action_data(value);
      if (!decoded.ok()) return decoded.error();
      data = std::move(decoded).value();
    }
  }
  // Checked in a fixed order: an object that lacks both title and data reports only title.
  if (!title) return missing_field("title");
  if (!message) return missing_field("message");
  if (!data) return missing_field("data");
  return NotificationPayload{std::move(*title), std::move(*message), std::move(*data)};
}

fw::Result<NotificationPayload> decode_notification_payload_array(const nlohmann::json& array) {
  const std::size_t length = array.size();
  const auto too_short = [](std::size_t n) { return invalid_length(n, "struct NotificationPayload with 3 elements"); };
  if (length == 0) return too_short(0);
  auto title = decode_string(array[0]);
  if (!title.ok()) return title.error();
  if (length == 1) return too_short(1);
  auto message = decode_string(array[1]);
  if (!message.ok()) return message.error();
  if (length == 2) return too_short(2);
  auto data = decode_action_data(array[2]);
  if (!data.ok()) return data.error();
  // As with action data, a surplus element is reported only when the first three have decoded.
  if (length > 3) return too_many_elements(length);
  return NotificationPayload{std::move(title).value(), std::move(message).value(), std::move(data).value()};
}

fw::Result<NotificationPayload> decode_notification_payload(const nlohmann::json& value) {
  if (value.is_object()) return decode_notification_payload_object(value);
  if (value.is_array()) return decode_notification_payload_array(value);
  return invalid_type(value, describe_notification_payload());
}

}  // namespace corvanta::services
