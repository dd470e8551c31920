// Where the tray icon goes, by the tray it is on and the trays the desktop offers now.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tray_choice.h"

namespace corvanta::linux_platform {
namespace {

// As the cases show, a current tray is kept while it is still offered, and also while nothing else
// is, so the icon waits instead of vanishing. A status notifier host wins over XEmbed when
// choosing afresh or when leaving XEmbed, but it does not pull the icon off an XEmbed tray that is
// still there.
TEST(TrayChoice, TheIconStaysWithItsHostElseGoesToAStatusNotifierHostElseToAnXembedTray) {
  using enum TrayKind;
  struct Case {
    const char* name;
    TrayKind current;
    // std::nullopt means the bus has not yet said whether a host exists; a first choice then stays
    // Absent even with an XEmbed tray offered.
    std::optional<bool> status_notifier_host;
    bool xembed;
    TrayKind chosen;
  };
  const std::vector<Case> cases = {
      {"first, before the bus has answered", Absent, std::nullopt, true, Absent},
      {"first, both offered", Absent, true, true, StatusNotifierItem},
      {"first, a watcher without host and an XEmbed tray", Absent, false, true, XEmbed},
      {"first, nothing offered: waits", Absent, false, false, Absent},
      {"the host left, an XEmbed tray is there", StatusNotifierItem, false, true, XEmbed},
      {"the host left, nothing else: waits for it", StatusNotifierItem, false, false, StatusNotifierItem},
      {"on the XEmbed tray while a host comes", XEmbed, true, true, XEmbed},
      {"the XEmbed tray left, a host is there", XEmbed, true, false, StatusNotifierItem},
      {"the XEmbed tray left, nothing else: waits for it", XEmbed, false, false, XEmbed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_tray(c.current, OfferedTrays{c.status_notifier_host, c.xembed}), c.chosen) << c.name;
  }
}

}  // namespace
}  // namespace corvanta::linux_platform
