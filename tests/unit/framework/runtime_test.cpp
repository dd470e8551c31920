// The framework runtime on the in-process platform: thread rules, page-call routing, shared values,
// exit, and the framework's own plugins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <iostream>
#include <thread>

#include "corvanta/config/app_context.h"
#include "corvanta/config/build_settings.h"
#include "corvanta/framework/app.h"
#include "corvanta/framework/plugins.h"
#include "corvanta/framework/window.h"
#include "corvanta/inproc/inproc_platform.h"

namespace corvanta::fw {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string web(const std::string& path = "/") { return "https://" + std::string(config::build::kWebHost) + path; }

class RuntimeTest : public ::testing::Test {
 protected:
  // Each test gets its own in-process platform. probe drives it: pump runs queued UI work, and
  // call, page_load and request_close act as a page or the desktop would.
  inproc::InprocPlatform platform;
  inproc::Probe& probe = platform.probe();
  // Kept in an optional so a test can end the application with reset() while the platform and
  // probe stay alive.
  std::optional<App> app;
  std::vector<RunEvent> run_events;
  // Commands that reached the invoke handler, in arrival order, so a test can show that a refused
  // call never got there.
  std::vector<std::string> handled;

  // Registers the opener plugin and a fixed handler, builds the context, lets adjust change it,
  // then builds and starts the app. It pumps once so startup work queued for the UI thread has run
  // before the test goes on.
  void start(AppBuilder builder = AppBuilder(), const std::function<void(config::AppContext&)>& adjust = {}) {
    builder.plugin(make_opener_plugin(false));
    // The Routing cases rely on this handler's fixed replies. greet resolves "hi",
    // set_main_visibility claims the call without answering, set_admin_enabled throws, and every
    // other command returns false as unhandled.
    builder.invoke_handler([this](Invoke& invoke) {
      handled.push_back(invoke.command);
      if (invoke.command == "greet") {
        invoke.resolver.resolve("hi");
        return true;
      }
      if (invoke.command == "set_main_visibility") return true;  // handled but never answered
      if (invoke.command == "set_admin_enabled") throw std::runtime_error("boom");
      return false;
    });
    auto context = config::build_app_context();
    // A fatal assertion in this void helper returns only from start, so the calling test continues
    // with no app.
    ASSERT_TRUE(context) << context.error().message;
    if (adjust) adjust(context.value());
    auto built = std::move(builder).build(std::move(context).value(), platform);
    ASSERT_TRUE(built);
    app.emplace(std::move(built).value());
    app->start([this](const AppHandle&, const RunEvent& event) { run_events.push_back(event); });
    probe.pump();
  }

  AppHandle handle() { return app->handle(); }

  // Reports a page-load start for the window. The started URL becomes the origin that later calls
  // from that window are checked against.
  void show_remote_page(const std::string& label, const std::string& url) {
    probe.page_load(label, PageLoadKind::Started, url);
  }

  void start_with_notification_plugin() {
    AppBuilder builder;
    builder.plugin(make_notification_plugin(""));
    start(std::move(builder));
  }

  std::shared_ptr<inproc::PageAnswer> call(const std::string& label, const std::string& command,
                                           nlohmann::json args = nlohmann::json::object()) {
    return probe.call(label, command, std::move(args));
  }

};

// A worker's show is posted to the UI thread and returns at once, while is_visible waits for the
// UI thread to answer. Queued work runs in order, so the posted show runs before the query and the
// query sees the window visible.
TEST_F(RuntimeTest, WorkerOperationsArePostedAndTheVisibilityQueryWaits) {
  start();
  auto main = handle().get_window("main");
  ASSERT_TRUE(main);
  ASSERT_TRUE(main->hide());  // UI thread: at once
  EXPECT_FALSE(probe.window("main")->visible);

  std::promise<Result<bool>> answer;
  std::thread worker([&] {
    EXPECT_TRUE(main->show());  // posted, not awaited
    answer.set_value(main->is_visible());
  });
  auto future = answer.get_future();
  // With no pumping, 50 ms pass without an answer, which shows the query is blocked on the UI
  // thread rather than answered on the worker.
  EXPECT_EQ(future.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);  // waits for the UI
  EXPECT_FALSE(probe.window("main")->visible);
  ASSERT_TRUE(probe.pump_until([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  worker.join();
  auto visible = future.get();
  ASSERT_TRUE(visible);
  EXPECT_TRUE(visible.value());  // the show posted before the query ran first
}

TEST_F(RuntimeTest, CloseIsPostedEvenOnTheUiThread) {
  start();
  auto splash = handle().get_window("splashscreen");
  // close is posted even from the UI thread, so the window stays alive and findable until the next
  // pump.
  ASSERT_TRUE(splash->close());
  EXPECT_TRUE(probe.window("splashscreen")->alive);
  EXPECT_TRUE(handle().get_window("splashscreen"));
  probe.pump();
  EXPECT_FALSE(probe.window("splashscreen")->alive);
  EXPECT_FALSE(handle().get_window("splashscreen"));
  EXPECT_FALSE(splash->show());  // a closed window fails every operation
  EXPECT_FALSE(splash->is_visible());
  // A second close on a closed window still reports success and does nothing.
  EXPECT_TRUE(splash->close());  // closing again has no effect
  probe.pump();
}

TEST_F(RuntimeTest, QueryOfAWindowThatGoesAwayFailsOnTheWorker) {
  start();
  auto splash = handle().get_window("splashscreen");
  // The close is queued ahead of the worker's query. When pumping runs both, the query finds the
  // window gone and returns a failure instead of waiting forever.
  ASSERT_TRUE(splash->close());
  std::promise<Result<bool>> answer;
  std::thread worker([&] { answer.set_value(splash->is_visible()); });
  auto future = answer.get_future();
  ASSERT_TRUE(probe.pump_until([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  worker.join();
  EXPECT_FALSE(future.get());
}

// A task may still hold a window when the application ends; the native window must still go on the
// UI thread, not later on the task's thread when it lets go.
TEST_F(RuntimeTest, EndingTheAppDestroysNativeWindowsEvenWhileATaskHoldsOne) {
  start();
  auto held = handle().get_window("main");
  ASSERT_TRUE(held);
  // Destroying the App here, on the UI thread, must release both native windows even though held
  // still refers to main.
  app.reset();
  EXPECT_FALSE(probe.window("main")->alive);
  EXPECT_FALSE(probe.window("splashscreen")->alive);
  // Dropping the last handle on another thread afterwards must not touch the already released
  // native window.
  std::thread worker([&] { held.reset(); });
  worker.join();
}

TEST_F(RuntimeTest, SharedValuesOnePerTypeAndAbsentBeforeRegistration) {
  start();
  EXPECT_FALSE(handle().state<int>());
  EXPECT_TRUE(handle().manage(std::make_shared<int>(1)));
  // A second registration for the same type is refused and keeps the first value.
  EXPECT_FALSE(handle().manage(std::make_shared<int>(2)));
  EXPECT_EQ(*handle().state<int>(), 1);
}

TEST_F(RuntimeTest, WindowsExistBeforeSetupAndReadyFollowsIt) {
  std::vector<std::string> seen;
  AppBuilder builder;
  // setup runs after both windows exist, and Ready is the only run event it is followed by.
  builder.setup([&](const AppHandle& app) -> Status {
    seen.push_back(app.get_window("splashscreen") && app.get_window("main") ? "windows" : "none");
    return {};
  });
  start(std::move(builder));
  EXPECT_THAT(seen, ElementsAre("windows"));
  ASSERT_EQ(run_events.size(), 1u);
  EXPECT_EQ(run_events[0].kind, RunEventKind::Ready);
  // The window states follow the configuration: the splash is visible, while main is hidden but
  // maximized and loads the external URL.
  EXPECT_TRUE(probe.window("splashscreen")->visible);
  EXPECT_FALSE(probe.window("main")->visible);
  EXPECT_TRUE(probe.window("main")->maximized);
  EXPECT_EQ(probe.window("splashscreen")->url, "app://localhost/splashscreen.html");
  EXPECT_EQ(probe.window("main")->url, web("/?platform=tauri-app"));
  ASSERT_NE(probe.window("main")->icon, nullptr);
  EXPECT_EQ(probe.window("main")->icon->width, 32u);
}

TEST_F(RuntimeTest, ExitRequestedThenExitThenTheCode) {
  start();
  // exit only posts a request. After the pump, ExitRequested and then Exit follow Ready at index
  // 0, and the code is 7.
  handle().exit(7);
  EXPECT_FALSE(probe.exit_code());  // posted
  probe.pump();
  EXPECT_EQ(probe.exit_code(), 7);
  ASSERT_EQ(run_events.size(), 3u);
  EXPECT_EQ(run_events[1].kind, RunEventKind::ExitRequested);
  EXPECT_EQ(run_events[2].kind, RunEventKind::Exit);
  EXPECT_FALSE(probe.window("splashscreen")->visible);
}

// Once the loop has ended an exit request cannot be posted; on the UI thread the framework still hides
// and releases the windows before the process ends with the code.
std::vector<std::shared_ptr<inproc::WindowRecord>> records_at_exit;

void report_windows_at_exit() {
  for (const auto& record : records_at_exit) {
    // A window counts as hidden when the last recorded operation is hide, and as released when it
    // is no longer alive.
    const bool hidden = !record->operations.empty() && record->operations.back() == "hide";
    std::cerr << record->label << (hidden ? " hidden" : " shown") << (record->alive ? " kept" : " released") << "\n";
  }
}

TEST_F(RuntimeTest, ExitAfterTheLoopEndedCleansUpOnTheUiThreadThenEndsTheProcess) {
  // The threadsafe style runs the statement in a freshly executed child process instead of a plain
  // fork of a process that already has threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto exit_after_the_loop_ended = [&] {
    start();
    records_at_exit = {probe.window("splashscreen"), probe.window("main")};
    std::atexit(report_windows_at_exit);
    // quit ends the loop first, so exit(5) cannot post. It hides and releases both windows
    // directly, then the process ends with 5, and the atexit report prints their final state.
    platform.quit(0);
    handle().exit(5);
  };
  EXPECT_EXIT(exit_after_the_loop_ended(), ::testing::ExitedWithCode(5),
              "splashscreen hidden released\nmain hidden released\n");
}

TEST_F(RuntimeTest, ExitFromAWorkerAfterTheLoopEndedLeavesTheWindowsToTheUiThread) {
  start();
  platform.quit(0);
  // From a worker after the loop ended, exit leaves the windows alone. The code stays 0 from quit,
  // and main stays alive with no recorded operations.
  std::thread worker([&] { handle().exit(5); });
  worker.join();
  EXPECT_EQ(probe.exit_code(), 0);
  EXPECT_TRUE(probe.window("main")->alive);
  EXPECT_THAT(probe.window("main")->operations, ::testing::IsEmpty());
  app.reset();  // the UI thread releases them as it leaves
  EXPECT_FALSE(probe.window("main")->alive);
}

// The parameter sets withGlobalPageApi through start's adjust hook.
class GlobalPageApi : public RuntimeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GlobalPageApi, ReachesEveryWebViewOnlyWhenConfigured) {
  AppBuilder builder;
  builder.plugin(make_notification_plugin("plugin script"));
  start(std::move(builder),
        [with = GetParam()](config::AppContext& context) { context.config.app.withGlobalPageApi = with; });
  for (const auto& label : {"splashscreen", "main"}) {
    const auto& scripts = probe.window(label)->start_scripts;
    // The notification plugin's script always comes first. With the global page API on, the three
    // framework scripts follow, 1 + 3 = 4.
    ASSERT_EQ(scripts.size(), GetParam() ? 4u : 1u) << label;
    EXPECT_EQ(scripts[0], "plugin script");
  }
}

INSTANTIATE_TEST_SUITE_P(Both, GlobalPageApi, ::testing::Bool());

struct RouteCase {
  const char* name;
  const char* label;
  // The URL whose load is reported before the call, which decides whether the ACL admits it.
  std::string url;
  const char* command;
  bool ok;
  std::string json;
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class Routing : public RuntimeTest, public ::testing::WithParamInterface<RouteCase> {};

// Each case reports a page load, makes one call, pumps, and expects exactly one answer with the
// given status and JSON text.
TEST_P(Routing, AnswersOnce) {
  start();
  const auto& c = GetParam();
  show_remote_page(c.label, c.url);
  auto answer = call(c.label, c.command);
  probe.pump();
  ASSERT_TRUE(answer->answered);
  EXPECT_EQ(answer->ok, c.ok);
  EXPECT_EQ(answer->json, c.json);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, Routing,
    ::testing::Values(
        RouteCase{"Admitted", "main", web("/x?y#z"), "greet", true, "\"hi\""},
        RouteCase{"LocalContent", "main", "app://localhost/index.html", "greet", true, "\"hi\""},
        RouteCase{"SplashRefused", "splashscreen", "app://localhost/splashscreen.html", "greet", false,
                  "\"Command greet not allowed by ACL\""},
        RouteCase{"ForeignOrigin", "main", "https://elsewhere.example/", "greet", false,
                  "\"Command greet not allowed by ACL\""},
        RouteCase{"RefusedPluginCommand", "main", web(), "plugin:window|close", false,
                  "\"Command plugin:window|close not allowed by ACL\""},
        RouteCase{"UnregisteredPlugin", "main", web(), "plugin:app|version", false,
                  "\"Command version not found\""},
        RouteCase{"UnknownToTheHandler", "main", web(), "keychain_list_accounts", false,
                  "\"Command keychain_list_accounts not found\""},
        RouteCase{"HandledButUnanswered", "main", web(), "set_main_visibility", false,
                  "\"Command set_main_visibility was not answered\""},
        RouteCase{"HandlerThrows", "main", web(), "set_admin_enabled", false, "\"boom\""},
        RouteCase{"WindowPlugin", "main", web(), "plugin:window|is_maximized", true, "true"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuntimeTest, RefusedCallsNeverReachTheHandler) {
  start();
  // Plain http on the web host does not match the https patterns, so the call is refused before
  // the handler and handled stays empty.
  show_remote_page("main", "http://" + std::string(config::build::kWebHost) + "/");
  auto answer = call("main", "greet");
  EXPECT_FALSE(answer->ok);
  EXPECT_TRUE(handled.empty());
}

TEST_F(RuntimeTest, WrongInvokeKeyGetsNoAnswerAndOneLine) {
  start();
  show_remote_page("main", web());
  ::testing::internal::CaptureStderr();
  // A call with a wrong invoke key gets no answer and never reaches the handler. It writes exactly
  // one line to stderr, and that line leaves out the key.
  auto answer = probe.call_with_key("main", "greet", nlohmann::json::object(), "not-the-key");
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(answer->answered);
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
  EXPECT_EQ(errors.find("not-the-key"), std::string::npos);  // keys are never written out
}

TEST_F(RuntimeTest, WindowCommandsActOnTheCallingPagesWindow) {
  start();
  show_remote_page("main", web());
  // Window plugin commands act on the caller's own window and are recorded in call order. Main
  // starts maximized, so after unmaximize is_maximized reads false until maximize runs.
  for (const char* command : {"plugin:window|unmaximize", "plugin:window|minimize", "plugin:window|start_dragging"}) {
    auto answer = call("main", command);
    EXPECT_EQ(answer->json, "null") << command;
  }
  auto main = probe.window("main");
  EXPECT_THAT(main->operations, ElementsAre("unmaximize", "minimize", "start_dragging"));
  EXPECT_EQ(call("main", "plugin:window|is_maximized")->json, "false");
  EXPECT_EQ(call("main", "plugin:window|maximize")->json, "null");
  EXPECT_EQ(call("main", "plugin:window|is_maximized")->json, "true");
}

TEST_F(RuntimeTest, OpenerOpensOnlyWhatItsScopeAdmits) {
  start();
  show_remote_page("main", web());
  // https and mailto URLs are inside the opener scope and reach the platform, while a file URL is
  // refused. A with argument is refused even for an admitted URL.
  EXPECT_EQ(call("main", "plugin:opener|open_url", {{"url", "https://example.org/a"}})->json, "null");
  EXPECT_EQ(call("main", "plugin:opener|open_url", {{"url", "mailto:a@b.example"}})->json, "null");
  EXPECT_EQ(call("main", "plugin:opener|open_url", {{"url", "file:///etc/passwd"}})->json,
            "\"Not allowed to open url file:///etc/passwd\"");
  EXPECT_EQ(call("main", "plugin:opener|open_url", {{"url", "https://example.org/"}, {"with", "firefox"}})->json,
            "\"Not allowed to open url https://example.org/ with firefox\"");
  EXPECT_THAT(probe.opened_urls(), ElementsAre("https://example.org/a", "mailto:a@b.example"));
}

TEST_F(RuntimeTest, OpenerAppliesTheScopesOfTheGrantsThatAdmittedTheCall) {
  start(AppBuilder(), [](config::AppContext& context) {
    auto& table = context.accessRules.table;
    // operator[] adds scope 1, since the table starts with no scopes. It is attached only to the
    // remote open_url grants, so the same URL is refused from the web page but opened from local
    // content.
    table.scopesById[1].deny = {nlohmann::json{{"url", "https://example.org/*"}}};
    for (auto& grant : table.grantsByCommand.at("plugin:opener|open_url")) {
      if (grant.context.kind == GrantContext::Kind::Remote) grant.scopeId = 1;
    }
  });
  show_remote_page("main", web());
  EXPECT_EQ(call("main", "plugin:opener|open_url", {{"url", "https://example.org/a"}})->json,
            "\"Not allowed to open url https://example.org/a\"");
  show_remote_page("main", "app://localhost/index.html");
  EXPECT_EQ(call("main", "plugin:opener|open_url", {{"url", "https://example.org/a"}})->json, "null");
  EXPECT_THAT(probe.opened_urls(), ElementsAre("https://example.org/a"));
}

struct NotifyArgsCase {
  const char* name;
  nlohmann::json args;
  std::string rejection;
};

void PrintTo(const NotifyArgsCase& c, std::ostream* os) { *os << c.name; }

class NotifyArgs : public RuntimeTest, public ::testing::WithParamInterface<NotifyArgsCase> {};

// What the page's sendNotification(null), (0) or ([]) sends; nothing may reach the desktop.
TEST_P(NotifyArgs, MistypedOptionsAreRejectedAndShowNothing) {
  start_with_notification_plugin();
  show_remote_page("main", web());
  auto answer = call("main", "plugin:notification|notify", GetParam().args);
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->json, nlohmann::json(GetParam().rejection).dump());
  EXPECT_TRUE(probe.notifications().empty());
}

// Shared by every rejection where options exist but are not an object with a string title.
const std::string kNotTitled = "invalid args `options` for command `notify`: expected an object with a string `title`";

INSTANTIATE_TEST_SUITE_P(
    Table, NotifyArgs,
    ::testing::Values(
        NotifyArgsCase{"NoOptions", nlohmann::json::object(),
                       "invalid args `options` for command `notify`: command notify missing required key options"},
        NotifyArgsCase{"NullOptions", {{"options", nullptr}}, kNotTitled},
        NotifyArgsCase{"NumberOptions", {{"options", 0}}, kNotTitled},
        NotifyArgsCase{"ArrayOptions", {{"options", nlohmann::json::array()}}, kNotTitled},
        NotifyArgsCase{"TextOptions", {{"options", "hello"}}, kNotTitled},
        NotifyArgsCase{"NoTitle", {{"options", {{"body", "b"}}}}, kNotTitled},
        NotifyArgsCase{"NumberTitle", {{"options", {{"title", 5}}}}, kNotTitled},
        NotifyArgsCase{"NumberBody", {{"options", {{"title", "t"}, {"body", 5}}}},
                       "invalid args `options` for command `notify`: expected `body` to be a string"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuntimeTest, NotifyWithAStringTitleReachesTheDesktop) {
  start_with_notification_plugin();
  show_remote_page("main", web());
  EXPECT_EQ(call("main", "plugin:notification|notify", {{"options", {{"title", "t"}, {"body", "b"}}}})->json, "null");
  // An empty title is accepted, and a null body arrives as empty text.
  EXPECT_EQ(call("main", "plugin:notification|notify", {{"options", {{"title", ""}, {"body", nullptr}}}})->json,
            "null");
  EXPECT_THAT(probe.notifications(), ElementsAre(std::pair<std::string, std::string>("t", "b"),
                                                 std::pair<std::string, std::string>("", "")));
}

TEST_F(RuntimeTest, CloseRequestGoesToTheListenersWhoMayRefuseIt) {
  AppBuilder builder;
  // The listener prevents closing main only. request_close returns true for main, where the close
  // was prevented, and false for the splash, which is destroyed at the next pump.
  builder.on_window_event([](Window& window, WindowEvent& event) {
    if (window.label() == "main" && event.kind() == WindowEvent::Kind::CloseRequested) event.prevent_close();
  });
  start(std::move(builder));
  EXPECT_TRUE(probe.request_close("main"));
  EXPECT_FALSE(probe.request_close("splashscreen"));
  probe.pump();
  EXPECT_TRUE(probe.window("main")->alive);
  EXPECT_FALSE(probe.window("splashscreen")->alive);
}

TEST_F(RuntimeTest, ScriptsRunInTheOrderHandedOverFromAnyThread) {
  start();
  auto webview = handle().get_webview("main");
  // eval queues scripts, and one pump runs them in submission order: a from the UI thread, then b
  // and c from the worker.
  ASSERT_TRUE(webview->eval("a"));
  std::thread worker([&] {
    EXPECT_TRUE(webview->eval("b"));
    EXPECT_TRUE(webview->eval("c"));
  });
  worker.join();
  probe.pump();
  EXPECT_THAT(probe.window("main")->scripts, ElementsAre("a", "b", "c"));
}

// Like the desktop platform's workers, the in-process ones take a spawn from any thread, and drop one
// that comes while the platform shuts down.
TEST(InprocWorkers, ATaskMaySpawnAnotherFromItsWorkerAlsoDuringShutdown) {
  std::atomic<int> ran{0};
  {
    inproc::InprocPlatform platform;
    inproc::Probe& probe = platform.probe();
    // A task spawns another task from its own worker thread, and the inner task runs.
    platform.spawn([&] { platform.spawn([&] { ++ran; }); });
    ASSERT_TRUE(probe.pump_until([&] { return ran == 1 && probe.all_tasks_done(); }));
    platform.spawn([&] {
      platform.sleep_for(std::chrono::hours(1));
      platform.spawn([&] { ++ran; });  // woken by the shutdown, which joins the workers meanwhile
    });
    // The second task is asleep before the scope ends, so the shutdown wakes it. Its spawn during
    // shutdown is dropped, which keeps ran at 1.
    ASSERT_TRUE(probe.pump_until([&] { return probe.sleeping_tasks() == 1; }));
  }
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace corvanta::fw
