// The main view's web process ends: its page comes back without moving the window, and what the person
// does to reach it (tray, notification click, Admin) lands in the page that came back.
#include <gmock/gmock.h>

#include <string>

#include "services/notifications/notification_target.h"
#include "shell/tray.h"
#include "shell_fixture.h"

namespace corvanta::shell::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

// The platform reports the reload a death started as a load of the page the view showed: load_main().

enum class LeftAs { InTheTray, Shown, Minimized };

class WebProcessDeath : public ShellFixture, public ::testing::WithParamInterface<LeftAs> {};

TEST_P(WebProcessDeath, ThePageComesBackAndTheWindowStaysAsThePersonLeftIt) {
  start();
  load_main();
  if (GetParam() == LeftAs::InTheTray) {
    ASSERT_TRUE(probe.request_close("main"));
  }
  if (GetParam() == LeftAs::Minimized) probe.user_minimize("main");
  probe.pump();
  const bool visible = main()->visible, focused = main()->focused;
  const auto flag_before = flag();
  const auto scripts_before = main()->scripts.size();
  main()->operations.clear();

  probe.end_web_process("main");
  EXPECT_THAT(main()->operations, ElementsAre("reload"));
  main()->operations.clear();
  load_main();
  // The globals and the eight page scripts go to the page that came back; nothing else happens.
  EXPECT_EQ(main()->scripts.size(), scripts_before + 9);
  EXPECT_THAT(main()->operations, Each(std::string("eval")));
  EXPECT_EQ(main()->visible, visible);
  EXPECT_EQ(main()->focused, focused);
  EXPECT_EQ(main()->minimized, GetParam() == LeftAs::Minimized);
  EXPECT_EQ(flag(), flag_before);

  if (GetParam() == LeftAs::InTheTray) {
    main()->operations.clear();
    left_click();  // one click brings it back, as before the death
    EXPECT_THAT(main()->operations, ElementsAre("unminimize", "show", "set_focus"));
    EXPECT_EQ(flag(), true);
  }
}

INSTANTIATE_TEST_SUITE_P(Shell, WebProcessDeath,
                         ::testing::Values(LeftAs::InTheTray, LeftAs::Shown, LeftAs::Minimized),
                         [](const ::testing::TestParamInfo<LeftAs>& info) {
                           switch (info.param) {
                             case LeftAs::InTheTray: return "InTheTray";
                             case LeftAs::Shown: return "Shown";
                             case LeftAs::Minimized: return "Minimized";
                           }
                           return "";
                         });

class GivenUp : public ShellFixture {
 protected:
  // The page raised a notification and enabled Admin; then the person put the main window in the tray,
  // and its view gave up after the third death within a minute.
  void start_given_up() {
    start();
    load_main();
    ASSERT_EQ(call("tauri_push_notification",
                   {{"payload", {{"title", "t"}, {"message", "m"},
                                 {"data", {{"action", "OPEN_CHAT"}, {"chatId", "chat-42"}}}}}})
                  ->json,
              "null");
    ASSERT_EQ(call("set_admin_enabled", {{"enabled", true}})->json, "null");
    ASSERT_TRUE(probe.request_close("main"));
    probe.pump();
    for (int death = 1; death < fw::WebProcessRecovery::kDeathsToGiveUp; ++death) {
      probe.end_web_process("main");
      load_main();
    }
    main()->operations.clear();
    probe.end_web_process("main");
    ASSERT_TRUE(main()->operations.empty()) << "gave up";
    scripts_before = main()->scripts.size();
  }

  std::size_t scripts_before = 0;
};

TEST_F(GivenUp, ANotificationClickLoadsThePageAgainAndOpensItsTargetInIt) {
  start_given_up();
  toasts.activate_on_other_thread(0);
  probe.pump();
  EXPECT_THAT(main()->operations, ElementsAre("show", "reload", "set_focus"));
  EXPECT_EQ(main()->scripts.size(), scripts_before) << "held until the page is back";
  EXPECT_EQ(flag(), false);

  load_main();
  ASSERT_EQ(main()->scripts.size(), scripts_before + 10);
  EXPECT_EQ(main()->scripts.back(), services::open_chat_script("/chat-42")) << "after the page's own scripts";
  EXPECT_EQ(flag(), false);  // as after any notification click: the chat's finished load sets it
  load_main("/chat-42");
  EXPECT_EQ(flag(), true);

  // The person's reload counted deaths afresh.
  main()->operations.clear();
  probe.end_web_process("main");
  EXPECT_THAT(main()->operations, ElementsAre("reload"));
}

TEST_F(GivenUp, AdminLoadsThePageAgainUnseenAndTheAdministrationPageShowsTheWindow) {
  start_given_up();
  ASSERT_TRUE(probe.choose_menu_item("admin"));
  probe.pump();
  EXPECT_THAT(main()->operations, ElementsAre("reload"));

  load_main();
  EXPECT_EQ(main()->scripts.back(), admin_navigation_script());
  EXPECT_FALSE(main()->visible);
  const std::string admin = "https://" + std::string(config::build::kAdminHost) + "/admin";
  probe.page_load("main", fw::PageLoadKind::Started, admin);
  probe.page_load("main", fw::PageLoadKind::Finished, admin);
  probe.pump();
  EXPECT_TRUE(main()->visible);
  EXPECT_EQ(flag(), true);
}

TEST_F(GivenUp, ATrayClickLoadsThePageAgain) {
  start_given_up();
  left_click();
  EXPECT_THAT(main()->operations, ElementsAre("unminimize", "show", "reload", "set_focus"));
  load_main();
  EXPECT_EQ(main()->scripts.size(), scripts_before + 9);
  EXPECT_EQ(flag(), true);
}

}  // namespace
}  // namespace corvanta::shell::testing
