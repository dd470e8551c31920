// The records that the page's notification commands carry, and their decoding from the page's JSON.
// Every decoder gives the record or one failure text without position or path; the dispatcher wraps the
// text in its "invalid args" framing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "corvanta/framework/result.h"

namespace corvanta::services {

enum class NotificationAction { OPEN_CHAT = 0, OPEN_URL = 1 };

// What a click on a notification does. Absent and present-but-empty are different for the texts.
struct NotificationActionData {
  NotificationAction action = NotificationAction::OPEN_CHAT;
  std::optional<std::string> chatId;
  std::optional<std::string> url;
  std::optional<std::string> message;  // carried along; nothing reads it
};

struct NotificationPayload {
  std::string title;
  std::string message;
  NotificationActionData data;
};

// The field an object key of NotificationActionData sets; other keys are skipped.
enum class ActionDataField { action, chatId, url, message, ignore };

// Entry points: an object or an array; any other value fails with "invalid type: .., expected struct ..".
fw::Result<NotificationPayload> decode_notification_payload(const nlohmann::json& value);
fw::Result<NotificationActionData> decode_action_data(const nlohmann::json& value);

// The two forms of each record. Object keys are visited in ascending byte order, which is how
// nlohmann::json keeps them.
fw::Result<NotificationPayload> decode_notification_payload_object(const nlohmann::json& object);
fw::Result<NotificationPayload> decode_notification_payload_array(const nlohmann::json& array);
fw::Result<NotificationActionData> decode_action_data_object(const nlohmann::json& object);
fw::Result<NotificationActionData> decode_action_data_array(const nlohmann::json& array);

// "action" and "type" both name the action.
ActionDataField decode_action_data_key(std::string_view key);
// A name string, or a map with exactly that one name as key and null as value.
fw::Result<NotificationAction> decode_notification_action_value(const nlohmann::json& value);
// "OPEN_CHAT" or "OPEN_URL", byte for byte.
fw::Result<NotificationAction> decode_notification_action_name(std::string_view name);

std::string_view describe_notification_payload();      // "struct NotificationPayload"
std::string_view describe_notification_action_data();  // "struct NotificationActionData"

}  // namespace corvanta::services
