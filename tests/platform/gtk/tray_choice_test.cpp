// Which tray the platform builds, by the system trays that run.
#include <gmock/gmock.h>

#include <optional>

#include "gtk_test_support.h"
#include "tray_choice.h"
#include "tray_hosts.h"

namespace corvanta::linux_platform {
namespace {

TEST(TrayChoiceTest, TheStatusNotifierHostComesFirstThenTheXembedTray) {
  auto platform = testing::make_platform();
  ASSERT_TRUE(platform);
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  struct Case {
    bool xembed;
    bool status_notifier;
    TrayKind chosen;
  };
  const std::vector<Case> cases = {{false, false, TrayKind::Absent},
                                   {true, false, TrayKind::XEmbed},
                                   {false, true, TrayKind::StatusNotifierItem},
                                   {true, true, TrayKind::StatusNotifierItem}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "xembed " << c.xembed << ", status notifier " << c.status_notifier);
    std::optional<testing::XembedTrayHost> xembed;
    std::optional<testing::StatusNotifierHost> status_notifier;
    if (c.xembed) {
      ASSERT_TRUE(xembed.emplace().running());
    }
    if (c.status_notifier) {
      ASSERT_TRUE(status_notifier.emplace().running());
    }
    EXPECT_EQ(available_tray(bus.get(), gdk_display_get_default()), c.chosen);
  }
}

TEST(TrayChoiceTest, WithoutAnySystemTrayTheTrayCannotBeBuiltAndSaysWhatWasLookedFor) {
  auto platform = testing::make_platform();
  ASSERT_TRUE(platform);
  auto quit = std::move(platform->create_menu_item("quit", "Quit", true)).value();
  fw::TraySetup setup;
  setup.items = {quit.get()};
  auto tray = platform->create_tray(std::move(setup));
  ASSERT_FALSE(tray);
  EXPECT_EQ(tray.error().message, kNoSystemTray);
  EXPECT_THAT(tray.error().message,
              ::testing::AllOf(::testing::StartsWith("no system tray"), ::testing::HasSubstr("StatusNotifierItem"),
                               ::testing::HasSubstr("XEmbed")));
}

}  // namespace
}  // namespace corvanta::linux_platform
