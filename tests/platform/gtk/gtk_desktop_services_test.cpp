// The desktop services of the plugins: the notification service and the default URL handler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gtk_test_support.h"
#include "glib_owners.h"

namespace corvanta::linux_platform {
namespace {

using testing::make_platform;
using testing::pump_until;

// How many notifications the session's notification server (dunst in the test session) shows.
int displayed_notifications() {
  // GCharPtr takes ownership of the output buffer so that it is freed.
  GCharPtr out;
  gchar* text = nullptr;
  if (!g_spawn_command_line_sync("dunstctl count displayed", &text, nullptr, nullptr, nullptr)) return -1;
  out.reset(text);
  // Returns -1 when the command cannot start or its output does not begin with a digit; atoi stops
  // at the trailing newline.
  return g_ascii_isdigit(out.get()[0]) ? std::atoi(out.get()) : -1;
}

TEST(GtkDesktopServices, ANotificationReachesTheDesktopNotificationService) {
  auto platform = make_platform();
  ASSERT_TRUE(platform);
  const int before = displayed_notifications();
  // A count of -1 means no server answered, so the test stops here and makes no claim about
  // delivery.
  ASSERT_GE(before, 0) << "no notification server in this session";
  ASSERT_TRUE(platform->show_notification("Title", "Body text"));
  // The count is polled because the server shows the notification some time after
  // show_notification returns.
  EXPECT_TRUE(pump_until([&] { return displayed_notifications() > before; }));
}

TEST(GtkDesktopServices, TextThatIsNotUtf8IsRefusedBeforeItReachesTheBus) {
  auto platform = make_platform();
  ASSERT_TRUE(platform);
  // A lone 0xff byte is never valid UTF-8, so the text must be refused with exactly this message.
  auto status = platform->show_notification("bad \xff title", "body");
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().message, "notification text is not valid UTF-8");
}

TEST(GtkDesktopServices, AUrlWithoutAHandlerIsReportedAsAnError) {
  auto platform = make_platform();
  ASSERT_TRUE(platform);
  // A scheme that no handler claims, so opening it must fail with an error naming the URL.
  auto status = platform->open_with_default_handler("corvanta-test-no-handler:x");
  ASSERT_FALSE(status);
  EXPECT_NE(status.error().message.find("cannot open corvanta-test-no-handler:x"), std::string::npos);
}

}  // namespace
}  // namespace corvanta::linux_platform
