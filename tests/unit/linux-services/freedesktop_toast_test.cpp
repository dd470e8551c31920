// Toasts through a notification server on a private session bus (run under a bus without services,
// so that the test's own server can take the name).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "corvanta/linux/freedesktop_toast_platform.h"
#include "fake_notification_server.h"
#include "glib_owners.h"
#include "gtk_desktop_services.h"
#include "show_and_wait.h"

namespace corvanta::linux_platform {
namespace {

using testing_server::FakeNotificationServer;
using testing_server::ReceivedNotification;
using testing_server::ServerOptions;
using testing_server::show_and_wait;

// Sent as the notification's app name and as its desktop-entry hint.
constexpr char kAppId[] = "com.corvanta.desktop";

// Title and message are inserted verbatim, so callers escape XML entities themselves.
// root_attributes must begin with a space, e.g. " launch=\"chat=c1\"".
std::string toast_document(const std::string& title, const std::string& message,
                           const std::string& root_attributes = "") {
  return "<toast" + root_attributes +
         ">\n"
         "                <visual>\n"
         "                    <binding template=\"ToastGeneric\">\n"
         "                        \n"
         "                        <text id=\"1\">" +
         title + "</text><text id=\"2\">" + message +
         "</text>\n"
         "                        \n"
         "                    </binding>\n"
         "                </visual>\n"
         "                \n"
         "                \n"
         "            </toast>";
}

// What the activation handlers saw; wait_for() bounds the wait so that a lost click fails instead of hanging.
class Activations {
 public:
  // Records the handler's name, its argument and the thread it ran on, under the mutex, then wakes
  // wait_for.
  fw::ToastActivated handler(std::string name) {
    return [this, name](const std::optional<std::string>& arguments) {
      std::lock_guard lock(mutex_);
      calls_.push_back({name, arguments, std::this_thread::get_id()});
      changed_.notify_all();
    };
  }
  struct Call {
    std::string name;
    std::optional<std::string> arguments;
    std::thread::id thread;
  };
  // Waits at most 10 s for at least `count` calls and returns a copy, which may hold fewer or more
  // calls; callers check its size.
  std::vector<Call> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return calls_.size() >= count; });
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Call> calls_;
};

class FreedesktopToasts : public testing::Test {
 protected:
  // Raises a toast whose handler records under `name`; returns false when a step failed.
  fw::Status raise(const std::string& name, const std::string& document) {
    auto xml = platform.create_xml_document();
    if (!xml) return xml.error();
    if (auto loaded = xml.value()->load_xml(document); !loaded) return loaded;
    auto toast = platform.create_toast(*xml.value());
    if (!toast) return toast.error();
    if (auto added = toast.value()->add_activated(activations.handler(name)); !added) return added;
    auto notifier = platform.create_notifier(kAppId);
    if (!notifier) return notifier.error();
    return show_and_wait(*notifier.value(), *toast.value());
  }

  // Fails the test when the fake server could not take the name, for example because a real server
  // already holds it.
  void SetUp() override { ASSERT_TRUE(server.owns_name()) << "another notification server runs on this bus"; }

  // Members are destroyed in reverse order: the platform goes first, then the server, and the
  // activations that handlers point into go last.
  Activations activations;
  FakeNotificationServer server;
  FreedesktopToastPlatform platform;
};

// The platform reports the major version of the modern toast family as 10.
TEST_F(FreedesktopToasts, ReportsTheModernToastFamily) { EXPECT_EQ(platform.major_version(), 10u); }

TEST_F(FreedesktopToasts, ShowSendsAppIdSummaryBodyAndTheDefaultAction) {
  // The entities in the title must arrive decoded, and the tab in the message must be kept.
  ASSERT_TRUE(raise("a", toast_document("Tom &amp; Jerry&apos;s &lt;1&gt;", "say &quot;hi&quot;\tnow")));
  auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].app_name, "com.corvanta.desktop");
  EXPECT_EQ(received[0].summary, "Tom & Jerry's <1>");
  EXPECT_EQ(received[0].body, "say \"hi\"\tnow");
  // Actions travel as a flat list of key and label pairs, so two entries make one action, keyed
  // "default".
  ASSERT_EQ(received[0].actions.size(), 2u);
  EXPECT_EQ(received[0].actions[0], "default");
  // Hint values are recorded as GVariant text, hence the quotes around the string.
  EXPECT_EQ(received[0].hints["desktop-entry"], "'com.corvanta.desktop'");
}

TEST_F(FreedesktopToasts, PluginNotificationsNameTheDesktopEntryOnceTheProgramHasOne) {
  ASSERT_TRUE(send_desktop_notification("Corvanta", "", "unnamed", "body"));
  ASSERT_TRUE(send_desktop_notification("Corvanta", kAppId, "named", "body"));
  // Drains pending events on the default main context and sleeps 10 ms, for at most about 10 s,
  // until both calls have arrived.
  for (int i = 0; i < 1000 && server.received().size() < 2; ++i) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  // The arrival order is not fixed, so the swap puts the unnamed notification first.
  if (received[0].summary == "named") std::swap(received[0], received[1]);
  EXPECT_EQ(received[0].app_name, "Corvanta");
  // An empty desktop id must leave out the desktop-entry hint.
  EXPECT_FALSE(received[0].hints.contains("desktop-entry"));
  EXPECT_EQ(received[1].summary, "named");
  EXPECT_EQ(received[1].hints["desktop-entry"], "'com.corvanta.desktop'");
}

TEST_F(FreedesktopToasts, EmptyTitleStillRaisesTheToast) {
  ASSERT_TRUE(raise("a", toast_document("", "message")));
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].summary, "");
}

// Raised from the test's thread and from a worker: either way the click arrives on the D-Bus thread.
class FreedesktopToastClicks : public FreedesktopToasts, public testing::WithParamInterface<bool> {};

TEST_P(FreedesktopToastClicks, RunTheHandlerOnTheDBusThreadEveryTime) {
  const bool from_worker = GetParam();
  // Preset to an error, so the assertion fails if show never ran.
  fw::Status shown = fw::Error{"not run"};
  std::thread::id raiser;
  auto show = [&] {
    raiser = std::this_thread::get_id();
    shown = raise("a", toast_document("title", "body"));
  };
  if (from_worker) {
    // The worker is joined before any check, so raiser holds the worker's id.
    std::thread(show).join();
  } else {
    show();
  }
  ASSERT_TRUE(shown) << shown.error().message;
  const auto id = server.received().at(0).id;

  // Two clicks on one notification must both reach the handler.
  server.emit_action(id, "default");
  server.emit_action(id, "default");
  auto calls = activations.wait_for(2);
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& call : calls) {
    // Without a launch attribute the handler gets no argument.
    EXPECT_EQ(call.arguments, std::nullopt);
    EXPECT_NE(call.thread, raiser);
    EXPECT_NE(call.thread, std::this_thread::get_id());
  }
}

INSTANTIATE_TEST_SUITE_P(RaisedFrom, FreedesktopToastClicks, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Worker" : "TestThread"; });

// Signals arrive in order, so once the last toast's handler ran, the earlier signals were handled.
TEST_F(FreedesktopToasts, OnlyTheDefaultActionOfALiveNotificationOfOursActivates) {
  // The three toasts cover a closed notification, an action other than "default", and a live one
  // clicked by default.
  ASSERT_TRUE(raise("closed", toast_document("1", "closed")));
  ASSERT_TRUE(raise("other-action", toast_document("2", "other action")));
  ASSERT_TRUE(raise("last", toast_document("3", "last")));
  const auto received = server.received();

  // Closed first, so the click that follows must be ignored.
  server.emit_closed(received[0].id);
  server.emit_action(received[0].id, "default");
  // Only "default" activates, so "reply" is ignored.
  server.emit_action(received[1].id, "reply");
  // An id the platform never received must be ignored.
  server.emit_action(received[2].id + 100, "default");
  server.emit_action(received[2].id, "default");

  auto calls = activations.wait_for(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "last");
}

TEST_F(FreedesktopToasts, OnlyTheNewest256NotificationsStayClickable) {
  // 257 toasts, one more than the 256 that stay clickable, so only the oldest falls out.
  for (int i = 0; i < 257; ++i) ASSERT_TRUE(raise(std::to_string(i), toast_document("t", "b")));
  const auto received = server.received();

  // Clicking the evicted first toast does nothing; clicking the second fires the handler named
  // "1".
  server.emit_action(received.front().id, "default");
  server.emit_action(received[1].id, "default");
  auto calls = activations.wait_for(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "1");
}

TEST_F(FreedesktopToasts, LaunchAttributeIsTheActivationArgument) {
  // The launch attribute becomes the handler's argument.
  ASSERT_TRUE(raise("a", toast_document("t", "b", " launch=\"chat=c1\"")));
  server.emit_action(server.received().at(0).id, "default");
  auto calls = activations.wait_for(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].arguments, "chat=c1");
}

TEST_F(FreedesktopToasts, ThrowingHandlerDoesNotStopTheNextOne) {
  auto xml = platform.create_xml_document();
  ASSERT_TRUE(xml);
  ASSERT_TRUE(xml.value()->load_xml(toast_document("t", "b")));
  auto toast = platform.create_toast(*xml.value());
  ASSERT_TRUE(toast);
  // The first handler throws, and the second must still run.
  ASSERT_TRUE(toast.value()->add_activated([](const auto&) { throw std::runtime_error("handler failed"); }));
  ASSERT_TRUE(toast.value()->add_activated(activations.handler("second")));
  auto notifier = platform.create_notifier(kAppId);
  ASSERT_TRUE(notifier);
  ASSERT_TRUE(show_and_wait(*notifier.value(), *toast.value()));
  toast.value().reset();  // the notification outlives the toast object

  server.emit_action(server.received().at(0).id, "default");
  EXPECT_EQ(activations.wait_for(1).size(), 1u);
}

class FreedesktopToastsOnMarkupServer : public testing::Test {
 protected:
  // This server advertises body-markup.
  FakeNotificationServer server{ServerOptions{.body_markup = true}};
  FreedesktopToastPlatform platform;
};

TEST_F(FreedesktopToastsOnMarkupServer, BodyIsEscapedSoItShowsAsSent) {
  ASSERT_TRUE(server.owns_name());
  auto xml = platform.create_xml_document();
  ASSERT_TRUE(xml && xml.value()->load_xml(toast_document("a &amp; b", "x &lt;b&gt; &amp; y")));
  auto toast = platform.create_toast(*xml.value());
  auto notifier = platform.create_notifier(kAppId);
  ASSERT_TRUE(toast && notifier);
  ASSERT_TRUE(show_and_wait(*notifier.value(), *toast.value()));
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].summary, "a & b");
  // The summary is plain text and arrives decoded. The body is re-escaped for a markup server so
  // that "<b>" shows literally.
  EXPECT_EQ(server.received()[0].body, "x &lt;b&gt; &amp; y");
}

class FreedesktopToastsOnHastyServer : public testing::Test {
 protected:
  Activations activations;
  // This server emits ActionInvoked(id, "default") before it answers Notify, so the click precedes
  // the platform's knowledge of the id.
  FakeNotificationServer server{ServerOptions{.click_before_reply = true}};
  FreedesktopToastPlatform platform;
};

TEST_F(FreedesktopToastsOnHastyServer, ClickArrivingBeforeTheNotifyAnswerIsNotLost) {
  ASSERT_TRUE(server.owns_name());
  auto xml = platform.create_xml_document();
  ASSERT_TRUE(xml && xml.value()->load_xml(toast_document("t", "b")));
  auto toast = platform.create_toast(*xml.value());
  ASSERT_TRUE(toast && toast.value()->add_activated(activations.handler("early")));
  auto notifier = platform.create_notifier(kAppId);
  ASSERT_TRUE(notifier && show_and_wait(*notifier.value(), *toast.value()));
  EXPECT_EQ(activations.wait_for(1).size(), 1u);
}

// The server closed the first notification (its timeout, a dismissal) before it answered Notify.
TEST(FreedesktopToastsOnClosingServer, ANotificationClosedBeforeItsAnswerIsNoLongerClickable) {
  // Only the first Notify is closed before its answer; the second one stays open.
  FakeNotificationServer server{ServerOptions{.closed_before_reply = 1}};
  ASSERT_TRUE(server.owns_name());
  Activations activations;
  FreedesktopToastPlatform platform;
  auto notifier = platform.create_notifier(kAppId);
  ASSERT_TRUE(notifier);
  // Both toasts go through the same notifier.
  for (const char* name : {"closed", "open"}) {
    auto xml = platform.create_xml_document();
    ASSERT_TRUE(xml && xml.value()->load_xml(toast_document(name, "b")));
    auto toast = platform.create_toast(*xml.value());
    ASSERT_TRUE(toast && toast.value()->add_activated(activations.handler(name)));
    ASSERT_TRUE(show_and_wait(*notifier.value(), *toast.value()));
  }
  const auto received = server.received();
  server.emit_action(received[0].id, "default");
  server.emit_action(received[1].id, "default");
  auto calls = activations.wait_for(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "open");
}

// The server that was asked for its capabilities was replaced before it answered; its late answer
// (markup) must not decide how the new server (no markup) is sent the body.
TEST(FreedesktopToastsOnReplacedServer, ACapabilitiesAnswerFromTheReplacedServerIsNotTaken) {
  // The first server advertises markup, then stalls, so its GetCapabilities answer is held back.
  auto first = std::make_unique<FakeNotificationServer>(ServerOptions{.body_markup = true});
  ASSERT_TRUE(first->owns_name());
  first->stall();
  FreedesktopToastPlatform platform;
  auto notifier = platform.create_notifier(kAppId);
  ASSERT_TRUE(notifier);
  auto answer = std::make_shared<std::promise<fw::Status>>();
  auto answered = answer->get_future();
  auto xml = platform.create_xml_document();
  ASSERT_TRUE(xml && xml.value()->load_xml(toast_document("t", "x &lt;b&gt;")));
  auto toast = platform.create_toast(*xml.value());
  ASSERT_TRUE(toast);
  notifier.value()->show(*toast.value(), [answer](fw::Status status) { answer->set_value(std::move(status)); });
  // Waits up to 2000 × 5 ms = 10 s for the capabilities call to reach the stalled server.
  for (int i = 0; i < 2000 && first->unanswered_calls() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Exactly one held call, the GetCapabilities; no Notify has been sent to the first server.
  ASSERT_EQ(first->unanswered_calls(), 1u);

  FakeNotificationServer second{ServerOptions{.queue_for_name = true}};
  ASSERT_TRUE(second.owns_name());
  first->release_name();  // the name passes to the second server at once
  // The late answer claims markup, which must not be used.
  first->answer_stalled_capability_calls();
  ASSERT_EQ(answered.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  ASSERT_TRUE(answered.get());
  ASSERT_EQ(second.received().size(), 1u);
  // Decoded, not escaped: the second server's no-markup capabilities decided how the body is sent.
  EXPECT_EQ(second.received()[0].body, "x <b>");
  EXPECT_TRUE(first->received().empty());
}

// As when the bus starts the server on demand: our subscriptions predate the server's name.
TEST(FreedesktopToastsOnLateServer, ClickArrivesFromAServerStartedAfterTheNotifier) {
  // The notifier exists before any server owns the name.
  Activations activations;
  FreedesktopToastPlatform platform;
  auto notifier = platform.create_notifier(kAppId);
  ASSERT_TRUE(notifier);
  FakeNotificationServer server;
  ASSERT_TRUE(server.owns_name());

  auto xml = platform.create_xml_document();
  ASSERT_TRUE(xml && xml.value()->load_xml(toast_document("t", "b")));
  auto toast = platform.create_toast(*xml.value());
  ASSERT_TRUE(toast && toast.value()->add_activated(activations.handler("late")));
  ASSERT_TRUE(show_and_wait(*notifier.value(), *toast.value()));
  server.emit_action(server.received().at(0).id, "default");
  EXPECT_EQ(activations.wait_for(1).size(), 1u);
}

// The old server's departure is seen on the D-Bus thread, here only after the new server's notification
// was asked for.
TEST(FreedesktopToastsOnReplacedServer, NewServersNotificationStaysClickableWhenTheChangeIsSeenLate) {
  FreedesktopToastPlatform platform;
  auto notifier = platform.create_notifier(kAppId);
  ASSERT_TRUE(notifier);
  // The toast object is local and dies on return, while the shown notification stays clickable.
  auto show = [&](fw::ToastActivated handler, fw::ToastShown shown) {
    auto xml = platform.create_xml_document();
    EXPECT_TRUE(xml && xml.value()->load_xml(toast_document("t", "b")));
    auto toast = platform.create_toast(*xml.value());
    EXPECT_TRUE(toast && toast.value()->add_activated(std::move(handler)));
    notifier.value()->show(*toast.value(), std::move(shown));
  };
  // Turns a shared promise into a completion that stores the show status.
  auto answer = [](std::shared_ptr<std::promise<fw::Status>> promise) {
    return [promise](fw::Status status) { promise->set_value(std::move(status)); };
  };

  std::promise<void> entered;
  std::promise<void> release;
  auto released = release.get_future().share();
  auto first = std::make_unique<FakeNotificationServer>();
  ASSERT_TRUE(first->owns_name());
  auto first_shown = std::make_shared<std::promise<fw::Status>>();
  // Blocks the D-Bus thread inside a click handler until released. call_once is needed because
  // entered can be set only once.
  show([&, once = std::make_shared<std::once_flag>()](const std::optional<std::string>&) {
    std::call_once(*once, [&] { entered.set_value(); });
    released.wait();
  }, answer(first_shown));
  ASSERT_TRUE(first_shown->get_future().get());
  // This click makes the handler hold the D-Bus thread.
  first->emit_action(first->received().at(0).id, "default");
  entered.get_future().wait();  // the D-Bus thread is held

  // The first server leaves the bus, but the held D-Bus thread cannot see its departure yet.
  first.reset();
  std::unique_ptr<FakeNotificationServer> second;
  // Retries every 20 ms, up to 100 times (about 2 s), until a new server owns the name.
  for (int attempt = 0; attempt < 100 && !(second && second->owns_name()); ++attempt) {
    second.reset();  // the bus may not have taken the first server's name back yet
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    second = std::make_unique<FakeNotificationServer>();
  }
  ASSERT_TRUE(second->owns_name());
  Activations activations;
  auto second_shown = std::make_shared<std::promise<fw::Status>>();
  // The new server's notification is requested while the old server's departure is still unseen.
  show(activations.handler("new"), answer(second_shown));
  // Frees the D-Bus thread, which then handles the departure only after this show.
  release.set_value();
  ASSERT_TRUE(second_shown->get_future().get());

  second->emit_action(second->received().at(0).id, "default");
  EXPECT_EQ(activations.wait_for(1).size(), 1u);
}

// Raises a toast with the given notifier; its answer goes to `shown`.
void show_async(FreedesktopToastPlatform& platform, fw::ToastNotifier& notifier, fw::ToastShown shown) {
  // A failed ASSERT here only returns from this helper; the calling test goes on.
  auto xml = platform.create_xml_document();
  ASSERT_TRUE(xml && xml.value()->load_xml(toast_document("t", "b")));
  auto toast = platform.create_toast(*xml.value());
  ASSERT_TRUE(toast);
  notifier.show(*toast.value(), std::move(shown));
}

// A server that stops answering GetCapabilities, or only Notify (its capabilities already known).
class FreedesktopToastsOnHungServer : public testing::TestWithParam<bool> {
 protected:
  FakeNotificationServer server;
  // Platform calls time out after 500 ms.
  FreedesktopToastPlatform platform{std::chrono::milliseconds(500)};
};

TEST_P(FreedesktopToastsOnHungServer, ShowReturnsAtOnceTheCallersLoopRunsOnAndShowFailsAfterTheTimeout) {
  ASSERT_TRUE(server.owns_name());
  const bool hangs_on_notify = GetParam();
  auto notifier = platform.create_notifier(kAppId);
  ASSERT_TRUE(notifier);
  // For the Notify case, a first toast succeeds so that the capabilities are known before the
  // stall.
  if (hangs_on_notify) {
    auto xml = platform.create_xml_document();
    ASSERT_TRUE(xml && xml.value()->load_xml(toast_document("first", "b")));
    auto toast = platform.create_toast(*xml.value());
    ASSERT_TRUE(toast && show_and_wait(*notifier.value(), *toast.value()));
  }
  server.stall();

  auto answer = std::make_shared<std::promise<fw::Status>>();
  auto answered = answer->get_future();
  // Set only after show_async returns. The completion copies it, which shows whether show returned
  // before answering.
  auto returned = std::make_shared<std::atomic<bool>>(false);
  auto answered_after_return = std::make_shared<std::atomic<bool>>(false);
  show_async(platform, *notifier.value(), [=](fw::Status status) {
    *answered_after_return = returned->load();
    answer->set_value(std::move(status));
  });
  *returned = true;

  // The caller's own loop, with a timer like a page's: it keeps firing while the server hangs.
  struct Ticker {
    int ticks = 0;
    std::future<fw::Status>* answered;
    GMainLoop* loop;
  };
  GMainLoopPtr loop(g_main_loop_new(nullptr, FALSE));
  Ticker ticker{0, &answered, loop.get()};
  // Ticks every 5 ms and quits once the answer is ready or after 6000 ticks (at least 30 s).
  g_timeout_add(
      5,
      [](gpointer data) -> gboolean {
        auto& t = *static_cast<Ticker*>(data);
        ++t.ticks;
        const bool done = t.answered->wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (done || t.ticks > 6000) g_main_loop_quit(t.loop);
        return done || t.ticks > 6000 ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
      },
      &ticker);
  g_main_loop_run(loop.get());

  ASSERT_EQ(answered.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_TRUE(*answered_after_return);
  // More than one tick means the caller's loop kept running during the wait.
  EXPECT_GT(ticker.ticks, 1);
  const fw::Status status = answered.get();
  ASSERT_FALSE(status);
  // The failure message must mention "Timeout".
  EXPECT_NE(status.error().message.find("Timeout"), std::string::npos) << status.error().message;
  // A server that hung on GetCapabilities is not also sent the notification to hang on.
  EXPECT_EQ(server.received().size(), hangs_on_notify ? 2u : 0u);
  // Exactly one call stays unanswered: the GetCapabilities call, or the second Notify.
  EXPECT_EQ(server.unanswered_calls(), 1u);
}

INSTANTIATE_TEST_SUITE_P(HangsOn, FreedesktopToastsOnHungServer, testing::Bool(),
                         [](const auto& info) { return info.param ? "Notify" : "GetCapabilities"; });

TEST(FreedesktopToastsOnHungServerAtShutdown, AWaitingShowIsAnsweredWhenThePlatformGoesAway) {
  FakeNotificationServer server;
  ASSERT_TRUE(server.owns_name());
  server.stall();
  auto answer = std::make_shared<std::promise<fw::Status>>();
  auto answered = answer->get_future();
  {
    // With a 10-minute timeout, only the platform's destruction can answer the show.
    FreedesktopToastPlatform platform{std::chrono::minutes(10)};
    auto notifier = platform.create_notifier(kAppId);
    ASSERT_TRUE(notifier);
    show_async(platform, *notifier.value(), [answer](fw::Status status) { answer->set_value(std::move(status)); });
  }
  // A zero-length wait: the answer must already exist once the platform's scope has ended.
  ASSERT_EQ(answered.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_FALSE(answered.get());
}

// As the page's toast command does, the completion holds the notifier: once the platform is gone, the
// completion holds the last reference to the notification session, and drops it on the session's own
// D-Bus thread when the stalled Notify times out.
TEST(FreedesktopToastsOnHungServerAtShutdown, ACompletionHoldingTheLastReferenceEndsTheSessionOnItsOwnThread) {
  FakeNotificationServer server;
  ASSERT_TRUE(server.owns_name());
  server.stall();
  auto answer = std::make_shared<std::promise<fw::Status>>();
  auto answered = answer->get_future();
  {
    // A 300 ms timeout, so the stalled Notify fails soon after the platform is gone.
    FreedesktopToastPlatform platform{std::chrono::milliseconds(300)};
    auto made = platform.create_notifier(kAppId);
    ASSERT_TRUE(made);
    std::shared_ptr<fw::ToastNotifier> notifier = std::move(made).value();
    auto xml = platform.create_xml_document();
    ASSERT_TRUE(xml && xml.value()->load_xml(toast_document("t", "b")));
    auto toast = platform.create_toast(*xml.value());
    ASSERT_TRUE(toast);
    // The completion captures the notifier and resets it, dropping the last reference inside the
    // completion itself.
    notifier->show(*toast.value(), [notifier, answer](fw::Status status) mutable {
      notifier.reset();
      answer->set_value(std::move(status));
    });
  }
  ASSERT_EQ(answered.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_FALSE(answered.get());
}

// What the server is given is bounded, whatever the page sent; the cut never splits a character.
struct CutCase {
  // PrintTo uses this name so failures do not print the long texts.
  const char* name;
  std::string text;
  std::string sent;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// U+2026, appended when text is cut.
const std::string kEllipsis = "\u2026";

class NotificationTextCut : public testing::TestWithParam<CutCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(server.owns_name()); }
  // Pumps the default main context for about 10 s at most. It returns an empty notification when
  // none arrived, so the checks that follow fail instead of crashing.
  ReceivedNotification wait_for_notification() {
    for (int i = 0; i < 1000 && server.received().empty(); ++i) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(server.received().size(), 1u);
    return server.received().empty() ? ReceivedNotification{} : server.received().front();
  }
  FakeNotificationServer server;
};

TEST_P(NotificationTextCut, ToastSummaryAndBody) {
  FreedesktopToastPlatform platform;
  auto xml = platform.create_xml_document();
  ASSERT_TRUE(xml && xml.value()->load_xml(toast_document(GetParam().text, GetParam().text)));
  auto toast = platform.create_toast(*xml.value());
  auto notifier = platform.create_notifier(kAppId);
  ASSERT_TRUE(toast && notifier);
  ASSERT_TRUE(show_and_wait(*notifier.value(), *toast.value()));
  const auto received = wait_for_notification();
  // EXPECT_TRUE with == keeps a failure from printing megabytes of text; only the size is shown.
  EXPECT_TRUE(received.summary == GetParam().sent) << received.summary.size();
  EXPECT_TRUE(received.body == GetParam().sent) << received.body.size();
}

TEST_P(NotificationTextCut, PluginNotificationTitleAndBody) {
  ASSERT_TRUE(send_desktop_notification("Corvanta", "", GetParam().text, GetParam().text));
  const auto received = wait_for_notification();
  EXPECT_TRUE(received.summary == GetParam().sent) << received.summary.size();
  EXPECT_TRUE(received.body == GetParam().sent) << received.body.size();
}

// The limit counts characters, not bytes. 4096 é (8192 bytes) pass unchanged, while 4097 "a"
// become 4096 plus an ellipsis. "x" plus 4200 emoji keep "x" and 4095 emoji, 4096 characters in
// all, then an ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Table, NotificationTextCut,
    testing::Values(CutCase{"AtTheLimit", repeated("\u00e9", 4096), repeated("\u00e9", 4096)},
                    CutCase{"OneCharacterOver", repeated("a", 4097), repeated("a", 4096) + kEllipsis},
                    CutCase{"ThreeByteCharacters", repeated("\u263a", 5000), repeated("\u263a", 4096) + kEllipsis},
                    CutCase{"FourByteCharacters", "x" + repeated("\U0001F600", 4200),
                            "x" + repeated("\U0001F600", 4095) + kEllipsis},
                    CutCase{"TenMegabytes", repeated("m", 10'000'000), repeated("m", 4096) + kEllipsis}),
    [](const auto& info) { return std::string(info.param.name); });

// With no server owning the name on the bus, show must fail.
TEST(FreedesktopToastsWithoutServer, ShowFails) {
  FreedesktopToastPlatform platform;
  auto xml = platform.create_xml_document();
  ASSERT_TRUE(xml && xml.value()->load_xml(toast_document("t", "b")));
  auto toast = platform.create_toast(*xml.value());
  auto notifier = platform.create_notifier(kAppId);
  ASSERT_TRUE(toast && notifier);
  EXPECT_FALSE(show_and_wait(*notifier.value(), *toast.value()));
}

// Run with no session bus at all. The notifier is made without waiting for the bus; its show says why
// nothing was shown.
TEST(FreedesktopToastsWithoutBus, ShowFailsSayingThereIsNoSessionBus) {
  FreedesktopToastPlatform platform;
  auto notifier = platform.create_notifier(kAppId);
  ASSERT_TRUE(notifier);
  auto xml = platform.create_xml_document();
  ASSERT_TRUE(xml && xml.value()->load_xml(toast_document("t", "b")));
  auto toast = platform.create_toast(*xml.value());
  ASSERT_TRUE(toast);
  const fw::Status shown = show_and_wait(*notifier.value(), *toast.value());
  ASSERT_FALSE(shown);
  // The error must name the missing session bus.
  EXPECT_NE(shown.error().message.find("no session bus"), std::string::npos) << shown.error().message;
}

}  // namespace
}  // namespace corvanta::linux_platform
