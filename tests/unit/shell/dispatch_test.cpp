// The dispatcher's argument extraction and its three inline commands, with the page's exact texts.
#include <gmock/gmock.h>

#include "shell/dispatch.h"
#include "shell_fixture.h"

namespace corvanta::shell::testing {
namespace {

// One dispatcher row. name is used only as the test name, command and payload are sent from the
// main page, and ok together with answer is the exact reply expected.
struct DispatchCase {
  const char* name;
  const char* command;
  fw::Payload payload;
  bool ok;
  std::string answer;  // the compact JSON the page receives
};

// gtest prints this name when a row fails, instead of dumping the payload.
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

nlohmann::json text(const std::string& value) { return nlohmann::json(value); }
// Dumps a string as a JSON string, the form that error messages and greetings take in the reply to
// the page.
std::string quoted(const std::string& value) { return text(value).dump(); }

class DispatchTable : public ShellFixture, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTable, AnswersExactly) {
  // start and load_main come from ShellFixture and must run before any call from the main page.
  start();
  load_main();
  const auto& c = GetParam();
  auto answer = probe.call("main", c.command, c.payload);
  // pump processes pending work before the reply is inspected.
  probe.pump();
  ASSERT_TRUE(answer->answered);
  EXPECT_EQ(answer->ok, c.ok);
  EXPECT_EQ(answer->json, c.answer);
}

// A missing key, an array payload and a plain string payload all produce this same message, as the
// rows below show.
const std::string kGreetMissing = "invalid args `name` for command `greet`: command greet missing required key name";

// Errors name the argument and the command, then the type problem, and a bytes payload has its own
// message. Command names are matched exactly, so a different case or a trailing blank gets the ACL
// refusal. Unknown members such as other or app are ignored.
INSTANTIATE_TEST_SUITE_P(
    Commands, DispatchTable,
    ::testing::Values(
        DispatchCase{"GreetName", "greet", nlohmann::json{{"name", " Ann "}}, true,
                     quoted(greeting(" Ann "))},
        DispatchCase{"GreetEmptyName", "greet", nlohmann::json{{"name", ""}}, true,
                     quoted("Hello, ! This greeting comes from the native side.")},
        DispatchCase{"GreetWithoutName", "greet", nlohmann::json::object(), false, quoted(kGreetMissing)},
        DispatchCase{"GreetArrayPayload", "greet", nlohmann::json::array({"x"}), false, quoted(kGreetMissing)},
        DispatchCase{"GreetStringPayload", "greet", nlohmann::json("name"), false, quoted(kGreetMissing)},
        DispatchCase{"GreetNumber", "greet", nlohmann::json{{"name", 5}}, false,
                     quoted("invalid args `name` for command `greet`: invalid type: integer `5`, expected a "
                            "borrowed string")},
        DispatchCase{"GreetBytes", "greet", std::vector<std::uint8_t>{1, 2}, false,
                     quoted("invalid args `name` for command `greet`: command greet expected a value for key name "
                            "but the IPC call used a bytes payload")},
        DispatchCase{"ExtraMembersIgnored", "greet", nlohmann::json{{"name", "a"}, {"other", 1}}, true,
                     quoted(greeting("a"))},
        DispatchCase{"VisibilityOne", "set_main_visibility", nlohmann::json{{"visible", 1}}, false,
                     quoted("invalid args `visible` for command `set_main_visibility`: invalid type: integer `1`, "
                            "expected a boolean")},
        DispatchCase{"VisibilityString", "set_main_visibility", nlohmann::json{{"visible", "true"}}, false,
                     quoted("invalid args `visible` for command `set_main_visibility`: invalid type: string "
                            "\"true\", expected a boolean")},
        DispatchCase{"AdminFloat", "set_admin_enabled", nlohmann::json{{"enabled", 1.5}}, false,
                     quoted("invalid args `enabled` for command `set_admin_enabled`: invalid type: floating point "
                            "`1.5`, expected a boolean")},
        DispatchCase{"AdminNull", "set_admin_enabled", nlohmann::json{{"enabled", nullptr}}, false,
                     quoted("invalid args `enabled` for command `set_admin_enabled`: invalid type: null, expected "
                            "a boolean")},
        DispatchCase{"NameInOtherCase", "Greet", nlohmann::json{{"name", "a"}}, false,
                     quoted("Command Greet not allowed by ACL")},
        DispatchCase{"NameWithBlank", "greet ", nlohmann::json{{"name", "a"}}, false,
                     quoted("Command greet  not allowed by ACL")},
        DispatchCase{"AppArgumentIgnored", "handle_notification_action",
                     nlohmann::json{{"data", {{"action", "OPEN_CHAT"}}}, {"app", 5}}, true, "null"}),
    [](const auto& info) { return std::string(info.param.name); });

// A rejected string value leaves the shared visibility flag as it was; only a real boolean changes
// it.
TEST_F(ShellFixture, VisibilityRejectedKeepsTheFlag) {
  start();
  load_main();
  ASSERT_FALSE(call("set_main_visibility", {{"visible", "false"}})->ok);
  EXPECT_EQ(flag(), true);
  ASSERT_EQ(call("set_main_visibility", {{"visible", false}})->json, "null");
  EXPECT_EQ(flag(), false);
  EXPECT_TRUE(main()->visible);  // the command performs no window operation
}

// Before the setup hook registers the shared values, the two commands that read them are rejected.
TEST(DispatchBeforeSetup, SharedValuesNotManaged) {
  // Built without the fixture, so the setup hook never runs and the shared values are never
  // managed.
  inproc::InprocPlatform platform;
  inproc::MemoryCredentialStore credentials;
  inproc::MemoryToastPlatform toasts;
  auto app = fw::AppBuilder().build(config::build_app_context().value(), platform);
  ASSERT_TRUE(app);
  PageServices services{credentials, toasts, nullptr};
  auto dispatch = [&](const std::string& command, nlohmann::json args) {
    std::string answer;
    // The resolver stores the JSON text of whatever answer is sent.
    fw::Invoke invoke{command, std::move(args), nullptr, app.value().handle(),
                      fw::Resolver([&](bool, std::string json) { answer = json; }), {}};
    // true means the command is in the dispatcher's table, even when its answer is an error.
    EXPECT_TRUE(dispatch_command(invoke, services));
    return answer;
  };
  EXPECT_EQ(dispatch("set_main_visibility", {{"visible", true}}),
            quoted("state not managed for field `visibility` on command `set_main_visibility`. You must call "
                   "`.manage()` before using this command"));
  EXPECT_EQ(dispatch("set_admin_enabled", {{"enabled", true}}),
            quoted("state not managed for field `admin` on command `set_admin_enabled`. You must call "
                   "`.manage()` before using this command"));
  // The failed commands did not create the visibility state along the way.
  EXPECT_FALSE(app.value().handle().state<MainVisibilityState>());
  // A wrong flag fails before the shared value is looked up.
  EXPECT_EQ(dispatch("set_admin_enabled", {{"enabled", 0}}),
            quoted("invalid args `enabled` for command `set_admin_enabled`: invalid type: integer `0`, expected "
                   "a boolean"));
  // greet reads no shared value, so it works before setup.
  EXPECT_EQ(dispatch("greet", {{"name", "x"}}), quoted(greeting("x")));
}

TEST(DispatchUnknown, NamesOutsideTheTableAreNotHandled) {
  inproc::InprocPlatform platform;
  inproc::MemoryCredentialStore credentials;
  inproc::MemoryToastPlatform toasts;
  auto app = fw::AppBuilder().build(config::build_app_context().value(), platform);
  ASSERT_TRUE(app);
  // A different case, a leading or trailing blank, a prefix and a plugin-style name all fall
  // outside the table.
  for (const char* name : {"Greet", " greet", "greet ", "gree", "plugin:window|hide"}) {
    bool answered = false;
    fw::Invoke invoke{name, nlohmann::json::object(), nullptr, app.value().handle(),
                      fw::Resolver([&](bool, std::string) { answered = true; }), {}};
    // For names it does not handle, dispatch_command returns false and never calls the resolver.
    EXPECT_FALSE(dispatch_command(invoke, PageServices{credentials, toasts, nullptr})) << name;
    EXPECT_FALSE(answered) << name;
  }
}

}  // namespace
}  // namespace corvanta::shell::testing
