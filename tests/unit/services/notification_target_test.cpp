/*
 * Tests notification_target_script, which turns a decoded NotificationActionData into an optional
 * JavaScript snippet that navigates the page when a notification is clicked. The two helpers build
 * the expected snippet around a JSON string literal, so each row states only that literal. A row
 * expecting nullopt shows a case where no script is made.
 */
#include <gtest/gtest.h>

#include "services/notifications/notification_target.h"

namespace corvanta::services {
namespace {

using Action = NotificationAction;
using Opt = std::optional<std::string>;

// The URL and chat wrappers differ only in the text the catch block logs, which pins which action
// built the script.
std::string url_script(const std::string& literal) {
  return "(function(){try{location.href = " + literal + ";}catch(e){console.error('open url failed', e);}})();";
}
std::string chat_script(const std::string& literal) {
  return "(function(){try{location.href = " + literal + ";}catch(e){console.error('open chat failed', e);}})();";
}

struct TargetCase {
  NotificationActionData data;
  std::optional<std::string> script;
};

class NotificationTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(NotificationTarget, BuildsTheClickScript) { EXPECT_EQ(notification_target_script(GetParam().data), GetParam().script); }

INSTANTIATE_TEST_SUITE_P(
    Table, NotificationTarget,
    testing::Values(
        TargetCase{{Action::OPEN_CHAT, "c1", Opt(), Opt()}, chat_script(R"("/c1")")},
        TargetCase{{Action::OPEN_CHAT, "a/b?x=1", Opt(), Opt()}, chat_script(R"("/a/b?x=1")")},
        TargetCase{{Action::OPEN_CHAT, "", Opt(), Opt()}, chat_script(R"("/")")},
        TargetCase{{Action::OPEN_URL, Opt(), "https://x.example/p?q=1", Opt()},
                   url_script(R"("https://x.example/p?q=1")")},
        // Quotes and backslashes are escaped; non-ASCII and the slash stand unchanged.
        TargetCase{{Action::OPEN_URL, Opt(), "https://x/a\"b\\c/\u00fcber/\u4e2d", Opt()},
                   url_script("\"https://x/a\\\"b\\\\c/\u00fcber/\u4e2d\"")},
        TargetCase{{Action::OPEN_URL, Opt(), "a\nb\x01</script>", Opt()}, url_script(R"("a\nb\u0001</script>")")},
        TargetCase{{Action::OPEN_CHAT, "x\"y", Opt(), Opt()}, chat_script(R"("/x\"y")")},
        TargetCase{{Action::OPEN_URL, Opt(), "", Opt()}, url_script(R"("")")},
        // The field of the other action does not count; the message never matters.
        TargetCase{{Action::OPEN_URL, "c1", Opt(), "m"}, std::nullopt},
        TargetCase{{Action::OPEN_CHAT, Opt(), "https://x", "m"}, std::nullopt},
        TargetCase{{Action::OPEN_URL, Opt(), "u", "m"}, url_script(R"("u")")}));

}  // namespace
}  // namespace corvanta::services
