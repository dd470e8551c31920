// The bound on what a notification server is given to lay out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta::linux_platform {

// A toast shows a few lines, so 4,096 characters of summary or of body are ample; servers lay out
// whatever they receive, and a megabyte of text kept one busy for minutes.
inline constexpr std::size_t kNotificationTextLimit = 4096;

// The UTF-8 text whole when it has at most kNotificationTextLimit characters; else its first that many
// characters followed by an ellipsis, so the cut never splits a character.
std::string bounded_notification_text(std::string_view utf8);

}  // namespace corvanta::linux_platform
