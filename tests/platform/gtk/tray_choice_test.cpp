// Which system tray the icon goes on, by the trays that run: at the start, when one comes up late, and
// when the one it is on goes.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "gtk_test_support.h"
#include "tray_fixture.h"
#include "tray_hosts.h"

namespace corvanta::linux_platform {
namespace {

using std::chrono::milliseconds;
using testing::pump_until;
using testing::StatusNotifierHost;
using testing::XembedTrayHost;

constexpr milliseconds kLongWait = kTrayHostWait;
// Long enough for the bus to answer; the rows that end in a failure wait no longer than this.
constexpr milliseconds kShortWait{1500};

class TrayChoiceTest : public testing::TrayFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(platform_); }
  void TearDown() override { system_tray_.reset(); }

  SystemTray& start_tray(milliseconds wait) {
    system_tray_ = std::make_unique<SystemTray>(tray_setup(fw::IconImage::owned(1, 1, {0, 0, 0, 0xff})), wait);
    return *system_tray_;
  }

  // Pumps until the tray is on a system tray or has given up; its kind then.
  TrayKind settled_kind() {
    EXPECT_TRUE(pump_until([&] { return system_tray_->kind() != TrayKind::Absent || failure_; },
                           kTrayHostWait + std::chrono::seconds(5)));
    return system_tray_->kind();
  }

  std::string registered_items(StatusNotifierHost& host) { return host.command("items"); }

  std::unique_ptr<SystemTray> system_tray_;
};

TEST_F(TrayChoiceTest, AStatusNotifierHostComesFirstThenTheXembedTrayAndWithNeitherItWaitsThenFails) {
  enum class Watcher { None, WithHost, WithoutHost };
  struct Case {
    const char* name;
    bool xembed;
    Watcher watcher;
    TrayKind chosen;  // Absent: waits, then fails
  };
  const std::vector<Case> cases = {
      {"no tray", false, Watcher::None, TrayKind::Absent},
      {"XEmbed tray", true, Watcher::None, TrayKind::XEmbed},
      {"StatusNotifierItem host", false, Watcher::WithHost, TrayKind::StatusNotifierItem},
      {"both", true, Watcher::WithHost, TrayKind::StatusNotifierItem},
      {"watcher without host + XEmbed tray", true, Watcher::WithoutHost, TrayKind::XEmbed},
      {"watcher without host only", false, Watcher::WithoutHost, TrayKind::Absent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<XembedTrayHost> xembed;
    std::optional<StatusNotifierHost> watcher;
    if (c.xembed) {
      ASSERT_TRUE(xembed.emplace().running());
    }
    if (c.watcher != Watcher::None) {
      ASSERT_TRUE(watcher.emplace(c.watcher == Watcher::WithHost).running());
    }
    failure_.reset();
    start_tray(c.chosen == TrayKind::Absent ? kShortWait : kLongWait);
    EXPECT_EQ(settled_kind(), c.chosen);
    if (c.chosen == TrayKind::Absent) {
      EXPECT_EQ(failure_, kNoSystemTray);
    } else {
      EXPECT_FALSE(failure_);
    }
    if (c.watcher == Watcher::WithoutHost) {
      // A watcher that shows nothing is not told of the item.
      EXPECT_EQ(registered_items(*watcher), "[]");
    }
    system_tray_.reset();
  }
}

TEST_F(TrayChoiceTest, ATrayThatComesUpDuringTheWaitIsUsed) {
  enum class Late { XembedTray, StatusNotifierHost, HostOfAWatcherThatWasThere };
  struct Case {
    const char* name;
    Late late;
    TrayKind chosen;
  };
  const std::vector<Case> cases = {
      {"an XEmbed tray", Late::XembedTray, TrayKind::XEmbed},
      {"a StatusNotifierItem host", Late::StatusNotifierHost, TrayKind::StatusNotifierItem},
      {"the host of a watcher that was there", Late::HostOfAWatcherThatWasThere, TrayKind::StatusNotifierItem},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<XembedTrayHost> xembed;
    std::optional<StatusNotifierHost> watcher;
    if (c.late == Late::HostOfAWatcherThatWasThere) {
      ASSERT_TRUE(watcher.emplace(false).running());
    }
    failure_.reset();
    auto& tray = start_tray(kLongWait);
    // Nothing to show the icon on yet: it waits.
    EXPECT_FALSE(pump_until([&] { return tray.kind() != TrayKind::Absent || failure_; }, milliseconds(300)));
    switch (c.late) {
      case Late::XembedTray:
        ASSERT_TRUE(xembed.emplace().running());
        break;
      case Late::StatusNotifierHost:
        ASSERT_TRUE(watcher.emplace().running());
        break;
      case Late::HostOfAWatcherThatWasThere:
        ASSERT_EQ(watcher->command("host-registered", {"true"}), "null");
        break;
    }
    EXPECT_EQ(settled_kind(), c.chosen);
    EXPECT_FALSE(failure_);
    if (c.chosen == TrayKind::StatusNotifierItem) {
      const auto item = nlohmann::json::parse(watcher->command("wait-item"));
      EXPECT_THAT(item["service"].get<std::string>(), ::testing::StartsWith("org.kde.StatusNotifierItem-"));
    }
    system_tray_.reset();
  }
}

// The icon goes where a person can still reach it; with nowhere to go it waits for its host to return.
TEST_F(TrayChoiceTest, WhenTheHostOfTheIconLeavesItMovesToTheOtherTrayIfThereIsOne) {
  XembedTrayHost xembed;
  ASSERT_TRUE(xembed.running());
  StatusNotifierHost watcher;
  ASSERT_TRUE(watcher.running());
  auto& tray = start_tray(kLongWait);
  ASSERT_EQ(settled_kind(), TrayKind::StatusNotifierItem);
  watcher.command("wait-item");

  ASSERT_EQ(watcher.command("host-registered", {"false"}), "null");
  EXPECT_TRUE(pump_until([&] { return tray.kind() == TrayKind::XEmbed; }));
  // The item has left the bus: the watcher no longer lists it.
  EXPECT_TRUE(pump_until([&] { return registered_items(watcher) == "[]"; }));

  // Back on a host, the icon stays on the tray that shows it.
  ASSERT_EQ(watcher.command("host-registered", {"true"}), "null");
  EXPECT_FALSE(pump_until([&] { return tray.kind() != TrayKind::XEmbed; }, milliseconds(300)));
  EXPECT_FALSE(failure_);
}

}  // namespace
}  // namespace corvanta::linux_platform
