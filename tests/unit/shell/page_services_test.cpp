// The credential and notification commands reached from the page through the dispatcher.
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "services/notifications/notification_target.h"
#include "shell_fixture.h"

namespace corvanta::shell::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Serializes text as a JSON string, with quotes and escapes, which is how string results and error
// messages appear in an answer's json.
std::string quoted(const std::string& text) { return nlohmann::json(text).dump(); }

TEST_F(ShellFixture, KeychainRoundTripThroughThePage) {
  start();
  load_main();
  EXPECT_EQ(call("keychain_save_credential", {{"email", " Ann@Example.COM "}, {"password", "pw"}})->json, "null");
  EXPECT_EQ(call("keychain_get_credential", {{"email", "ANN@example.com"}})->json,
            R"({"email":"ann@example.com","password":"pw"})");
  EXPECT_EQ(call("keychain_list_accounts", nlohmann::json::object())->json, R"(["ann@example.com"])");
  EXPECT_EQ(call("keychain_delete_credential", {{"email", "ann@example.com"}})->json, "null");
  EXPECT_EQ(call("keychain_get_credential", {{"email", "ann@example.com"}})->json, "null");
  // An email argument that is null is accepted by the list command, which here returns the
  // now-empty list.
  EXPECT_EQ(call("keychain_list_accounts", {{"email", nullptr}})->json, "[]");
}

// As a keyring that shows an unlock prompt: the store holds its calls on the credential worker.
TEST_F(ShellFixture, WhileTheKeyringHoldsACallThePageAndTheWindowsGoOnAndCredentialCallsStayInOrder) {
  start();
  load_main();
  // While the store is held, it blocks its next call on the credential worker until release. The
  // three calls go through probe.call without pumping, so none of them answers yet.
  credentials.hold();
  auto saved = probe.call("main", "keychain_save_credential", nlohmann::json{{"email", "a@x.example"}, {"password", "p"}});
  auto read = probe.call("main", "keychain_get_credential", nlohmann::json{{"email", "a@x.example"}});
  // A delete with no email is queued behind the save and the read, and must fail once it runs.
  auto refused = probe.call("main", "keychain_delete_credential", nlohmann::json::object());
  // The test waits until the save is actually blocked inside the store, so the checks that follow
  // run while the worker is stuck.
  ASSERT_TRUE(credentials.wait_for_held_call(std::chrono::seconds(10)));

  // A command on the UI thread, a system close and a tray click all complete while the credential
  // worker is held.
  EXPECT_EQ(call("greet", {{"name", "Ada"}})->json, quoted(greeting("Ada")));
  ASSERT_TRUE(probe.request_close("main"));
  probe.pump();
  EXPECT_FALSE(main()->visible);
  left_click();
  EXPECT_TRUE(main()->visible);
  EXPECT_FALSE(saved->answered || read->answered || refused->answered);

  // One call at a time, in the page's order: the read sees the save.
  credentials.release();
  // After release, all three answer in page order. The read returns what the save stored, and the
  // delete without an email is refused.
  ASSERT_TRUE(probe.pump_until([&] { return saved->answered && read->answered && refused->answered; }));
  EXPECT_EQ(saved->json, "null");
  EXPECT_EQ(read->json, R"({"email":"a@x.example","password":"p"})");
  EXPECT_FALSE(refused->ok);
}

TEST_F(ShellFixture, KeychainRejectionsReachThePageAndStoreNothing) {
  start();
  load_main();
  auto missing = call("keychain_save_credential", {{"email", "a@b.example"}});
  EXPECT_FALSE(missing->ok);
  // A missing key gives the dispatcher's wrapped message, which names the argument and the
  // command, and nothing is stored.
  EXPECT_EQ(missing->json, quoted("invalid args `password` for command `keychain_save_credential`: command "
                                  "keychain_save_credential missing required key password"));
  EXPECT_TRUE(credentials.records().empty());
  // An email made only of a space and a non-breaking space counts as empty after trimming, so the
  // store rejects it as required.
  EXPECT_EQ(call("keychain_save_credential", {{"email", " \u00a0"}, {"password", "x"}})->json,
            quoted("email is required"));
  EXPECT_EQ(call("keychain_save_credential", {{"email", "Accounts"}, {"password", "x"}})->json,
            quoted("email is reserved"));
  // Wrong argument types are reported with the decoder's type message inside the same wrapper.
  EXPECT_EQ(call("keychain_list_accounts", {{"email", 5}})->json,
            quoted("invalid args `email` for command `keychain_list_accounts`: invalid type: integer `5`, "
                   "expected a string"));
  EXPECT_TRUE(credentials.records().empty());
}

TEST_F(ShellFixture, NotificationDecodingFailuresAreWrapped) {
  start();
  load_main();
  // Decoding failures inside a payload or data object read "missing field"; a missing top-level
  // argument reads "missing required key" instead. Neither case shows a toast.
  EXPECT_EQ(call("tauri_push_notification", {{"payload", nlohmann::json::object()}})->json,
            quoted("invalid args `payload` for command `tauri_push_notification`: missing field `title`"));
  EXPECT_EQ(call("handle_notification_action", {{"data", {{"chatId", "c1"}}}})->json,
            quoted("invalid args `data` for command `handle_notification_action`: missing field `action`"));
  EXPECT_EQ(call("tauri_push_notification", nlohmann::json::object())->json,
            quoted("invalid args `payload` for command `tauri_push_notification`: command tauri_push_notification "
                   "missing required key payload"));
  EXPECT_TRUE(toasts.shown().empty());
}

TEST_F(ShellFixture, ToastClickFromAnotherThreadPostsShowFocusAndScriptInOrder) {
  start();
  load_main();
  // Main is hidden by a system close first, so the test can show that a toast click brings it back
  // without touching the flag.
  ASSERT_TRUE(probe.request_close("main"));
  probe.pump();
  ASSERT_EQ(flag(), false);

  auto answer = call("tauri_push_notification",
                     {{"payload", {{"title", "Tom & Jerry's <1>"}, {"message", "hi"},
                                   {"data", {{"action", "OPEN_CHAT"}, {"chatId", "c1"}}}}}});
  EXPECT_EQ(answer->json, "null");
  ASSERT_EQ(toasts.shown().size(), 1u);
  EXPECT_EQ(toasts.shown()[0].appId, "com.corvanta.desktop");
  // The characters &, ', < and > in the title are escaped as XML entities in the toast document.
  EXPECT_THAT(toasts.shown()[0].document, HasSubstr("Tom &amp; Jerry&apos;s &lt;1&gt;"));

  main()->operations.clear();
  const auto scripts_before = main()->scripts.size();
  toasts.activate_on_other_thread(0);
  // Immediately after the click, nothing has happened yet; the work only runs once the UI thread
  // pumps, and then as show, set_focus, eval in that order.
  EXPECT_TRUE(main()->operations.empty());  // handed to the UI thread, not done on the clicking thread
  probe.pump();
  EXPECT_THAT(main()->operations, ElementsAre("show", "set_focus", "eval"));
  ASSERT_EQ(main()->scripts.size(), scripts_before + 1);
  // The chat id "c1" reaches the open-chat script as the path "/c1".
  EXPECT_EQ(main()->scripts.back(), services::open_chat_script("/c1"));
  EXPECT_EQ(flag(), false);  // only the finished navigation records the window as visible

  toasts.activate_on_other_thread(0);  // every click runs the action again
  probe.pump();
  // A second activation of the same toast appends one more script.
  EXPECT_EQ(main()->scripts.size(), scripts_before + 2);
}

TEST_F(ShellFixture, RefusedToastStillResolvesNull) {
  start();
  load_main();
  // Even when the platform refuses to show the toast, the page's call succeeds and answers null.
  toasts.refuse(inproc::ToastStep::show);
  auto answer = call("tauri_push_notification",
                     {{"payload", {{"title", "T"}, {"message", "M"}, {"data", {{"action", "OPEN_URL"}}}}}});
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(answer->json, "null");
}

// As with a notification server, Show answers on another thread after the command body returned.
TEST_F(ShellFixture, PushNotificationAnswersOnceShowHasAnsweredAndTheUiThreadRunsMeanwhile) {
  start();
  load_main();
  // Show answers are held, so the command body returns while its answer is still pending.
  toasts.hold_show_answers();
  auto answer = call("tauri_push_notification",
                     {{"payload", {{"title", "T"}, {"message", "M"}, {"data", {{"action", "OPEN_CHAT"}}}}}});
  EXPECT_FALSE(answer->answered);
  ASSERT_EQ(toasts.held_show_answers(), 1u);
  // Other commands are still answered while the push waits on Show.
  EXPECT_EQ(call("keychain_list_accounts", nlohmann::json::object())->json, "[]");

  // Show's answer arrives on a separate thread, but the page's answer is only delivered after the
  // next pump on the UI thread.
  std::thread([&] { toasts.answer_held_shows(); }).join();
  EXPECT_FALSE(answer->answered);  // the answer reaches the page through the UI thread
  probe.pump();
  EXPECT_TRUE(answer->answered);
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(answer->json, "null");
}

// The in-memory platform refuses what the real ones refuse, so the page sees what the program does.
TEST_F(ShellFixture, TitleWithACharacterXmlForbidsRaisesNoToastAndStillResolvesNull) {
  start();
  load_main();
  // The BEL character is not allowed in XML; the document is loaded with the raw character, no
  // toast is shown, and the page still gets null.
  auto answer = call("tauri_push_notification", {{"payload", {{"title", "bell \x07"},
                                                               {"message", "M"},
                                                               {"data", {{"action", "OPEN_CHAT"}}}}}});
  EXPECT_EQ(answer->json, "null");
  ASSERT_EQ(toasts.loaded_documents().size(), 1u);
  EXPECT_THAT(toasts.loaded_documents()[0], HasSubstr("bell \x07"));
  EXPECT_TRUE(toasts.shown().empty());
}

// One data object that names an action but lacks that action's target; name labels the case in
// output and in the generated test name.
struct TargetlessCase {
  const char* name;
  nlohmann::json data;
};

// Makes googletest print only the case name when a parameter appears in a failure message.
void PrintTo(const TargetlessCase& c, std::ostream* out) { *out << c.name; }

class TargetlessNotification : public ShellFixture, public ::testing::WithParamInterface<TargetlessCase> {};

// Clicks from another thread and from the UI thread, and the page's own call: none touches the window.
TEST_P(TargetlessNotification, LeavesAHiddenMainWindowAlone) {
  start();
  load_main();
  ASSERT_TRUE(probe.request_close("main"));
  probe.pump();
  ASSERT_FALSE(main()->visible);
  // The same data object is used for the toast's payload and for the direct action command.
  const nlohmann::json data = GetParam().data;
  EXPECT_EQ(call("tauri_push_notification", {{"payload", {{"title", "T"}, {"message", "M"}, {"data", data}}}})->json,
            "null");
  ASSERT_EQ(toasts.shown().size(), 1u);
  main()->operations.clear();
  const auto scripts_before = main()->scripts.size();

  // Three routes are tried: a click from another thread, a click on the UI thread and the page's
  // own command. Afterwards the window must show no operation, no new script, still hidden with
  // the flag false.
  toasts.activate_on_other_thread(0);
  toasts.activate(0);
  probe.pump();
  EXPECT_EQ(call("handle_notification_action", {{"data", data}})->json, "null");

  EXPECT_TRUE(main()->operations.empty());
  EXPECT_EQ(main()->scripts.size(), scripts_before);
  EXPECT_FALSE(main()->visible);
  EXPECT_EQ(flag(), false);
}

// The four cases are OPEN_URL with no url or a null one, and OPEN_CHAT with no chatId or a null
// one. The field meant for the other action does not supply a target.
INSTANTIATE_TEST_SUITE_P(
    Actions, TargetlessNotification,
    ::testing::Values(TargetlessCase{"OpenUrlWithoutUrl", {{"action", "OPEN_URL"}, {"chatId", "c1"}}},
                      TargetlessCase{"OpenUrlWithNullUrl", {{"action", "OPEN_URL"}, {"url", nullptr}}},
                      TargetlessCase{"OpenChatWithoutChatId", {{"action", "OPEN_CHAT"}, {"url", "https://x.example/"}}},
                      TargetlessCase{"OpenChatWithNullChatId", {{"action", "OPEN_CHAT"}, {"chatId", nullptr}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellFixture, NotificationActionRunsWithinTheCall) {
  start();
  load_main();
  main()->operations.clear();
  // A URL containing a double quote and a non-ASCII letter.
  auto answer = probe.call("main", "handle_notification_action",
                           nlohmann::json{{"data", {{"action", "OPEN_URL"}, {"url", "https://x.example/\"é"}}}});
  EXPECT_EQ(answer->json, "null");
  // The action runs within the command on the UI thread, so its operations are recorded before any
  // pump.
  EXPECT_THAT(main()->operations, ElementsAre("show", "set_focus", "eval"));  // before any pump
  EXPECT_EQ(main()->scripts.back(), services::open_url_script("https://x.example/\"é"));
  // The quote is escaped as \" in the script's string literal, while é is left as written.
  EXPECT_THAT(main()->scripts.back(), HasSubstr(R"(location.href = "https://x.example/\"é";)"));
}

}  // namespace
}  // namespace corvanta::shell::testing
