/*
 * Tests show_toast against MemoryToastPlatform, an in-memory platform that records shown toasts
 * and notifier app ids. It can refuse any one step, hold Show answers, and fire activations on the
 * calling thread or on another thread. show_toast composes a toast document from the escaped title
 * and message and walks the platform steps in order. Once Show has answered, it waits 10
 * milliseconds through the injected sleep callback and then hands the status to done.
 * RecordingSleep stands in for that callback, so each test can check when the wait happened and
 * how long it was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "corvanta/inproc/memory_toast_platform.h"
#include "services/notifications/toast_display.h"
#include "services/notifications/toast_document.h"

namespace corvanta::services {
namespace {

using inproc::MemoryToastPlatform;
using inproc::ToastStep;

// The application id every test passes in and expects the platform to receive.
const std::string kAppId = "com.corvanta.desktop";

// The toast display's clock: records each sleep, and what had happened when it was asked to sleep.
struct RecordingSleep {
  // Each requested duration, in call order.
  std::vector<std::chrono::milliseconds> sleeps;
  // The number of toasts the platform had shown at each sleep, or 0 when platform is unset. This
  // tells whether the wait came after Show took effect.
  std::vector<std::size_t> shown_when_sleeping;
  // Left null where only the durations matter.
  const MemoryToastPlatform* platform = nullptr;

  // The returned callback captures this, so the RecordingSleep must outlive every call to it,
  // including a call from the thread that answers a held Show.
  ToastSleep clock() {
    return [this](std::chrono::milliseconds duration) {
      sleeps.push_back(duration);
      shown_when_sleeping.push_back(platform ? platform->shown().size() : 0);
    };
  }
};

// Shows a toast on a platform that answers Show at once; gives what `done` received.
std::optional<fw::Status> show_now(MemoryToastPlatform& platform, std::string_view title, std::string_view message,
                                   fw::ToastActivated on_activated = [](const auto&) {}) {
  // Stays empty if done has not run, so callers that use value() throw instead of checking a
  // status that never arrived.
  std::optional<fw::Status> result;
  // The sleep does nothing here, so the call finishes without delay.
  show_toast(platform, kAppId, title, message, std::move(on_activated), [](std::chrono::milliseconds) {},
             [&](fw::Status status) { result = std::move(status); });
  return result;
}

TEST(ShowToast, ShowsTheEscapedDocumentUnderTheApplicationId) {
  MemoryToastPlatform platform;
  ASSERT_TRUE(show_now(platform, "Tom & Jerry's <1>", "say \"hi\"").value().ok());
  const auto shown = platform.shown();
  ASSERT_EQ(shown.size(), 1u);
  // The expected document is built from already-escaped text, which shows that show_toast
  // XML-escapes the title and message before composing.
  EXPECT_EQ(shown[0].document,
            compose_toast_document("ToastGeneric", "Tom &amp; Jerry&apos;s &lt;1&gt;", "say &quot;hi&quot;"));
  EXPECT_EQ(shown[0].appId, kAppId);
  // One activation handler was attached to the toast.
  EXPECT_EQ(shown[0].handlerCount, 1u);
}

TEST(ShowToast, OldSystemsGetTheOlderTemplate) {
  // A platform constructed with 6 leads show_toast to the ToastText04 template, matching
  // toast_binding_template(6) in the document tests.
  MemoryToastPlatform platform(6);
  ASSERT_TRUE(show_now(platform, "", "").value().ok());
  EXPECT_NE(platform.shown().at(0).document.find("template=\"ToastText04\""), std::string::npos);
}

class RefusedStep : public testing::TestWithParam<ToastStep> {};

// Refusing any one step must end the call with a single failed status and no shown toast. A
// notifier app id is recorded only when create_notifier or show is the refused step, so the steps
// run in the order listed in the instantiation below.
TEST_P(RefusedStep, StopsThereAndShowsNothing) {
  MemoryToastPlatform platform;
  platform.refuse(GetParam());
  RecordingSleep clock;
  std::vector<fw::Status> results;
  show_toast(platform, kAppId, "T", "M", [](const auto&) {}, clock.clock(),
             [&](fw::Status status) { results.push_back(std::move(status)); });
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].ok());
  EXPECT_TRUE(platform.shown().empty());
  const bool notifier_reached = GetParam() == ToastStep::create_notifier || GetParam() == ToastStep::show;
  EXPECT_EQ(platform.notifier_app_ids().size(), notifier_reached ? 1u : 0u);
  // Only a toast that reached Show waits, whatever Show answered.
  const bool show_reached = GetParam() == ToastStep::show;
  EXPECT_EQ(clock.sleeps, show_reached ? std::vector{std::chrono::milliseconds(10)}
                                       : std::vector<std::chrono::milliseconds>{});
}

INSTANTIATE_TEST_SUITE_P(EveryStep, RefusedStep,
                         testing::Values(ToastStep::create_xml_document, ToastStep::load_xml, ToastStep::create_toast,
                                         ToastStep::add_activated, ToastStep::create_notifier, ToastStep::show));

// Handlers run synchronously on whatever thread activates the toast, so the lambda guards its
// vectors with a mutex. The first activation passes an argument; the second passes none, which
// arrives as nullopt.
TEST(ShowToast, EveryActivationRunsTheHandlerOnTheActivatingThread) {
  MemoryToastPlatform platform;
  std::mutex mutex;
  std::vector<std::thread::id> threads;
  std::vector<std::optional<std::string>> arguments;
  ASSERT_TRUE(show_now(platform, "T", "M", [&](const std::optional<std::string>& argument) {
                std::lock_guard lock(mutex);
                threads.push_back(std::this_thread::get_id());
                arguments.push_back(argument);
              }).value().ok());
  // Index 0 selects the single toast shown above.
  platform.activate_on_other_thread(0, "launch");
  platform.activate_on_other_thread(0);
  platform.activate(0);
  ASSERT_EQ(threads.size(), 3u);
  EXPECT_NE(threads[0], std::this_thread::get_id());
  EXPECT_NE(threads[1], std::this_thread::get_id());
  EXPECT_EQ(threads[2], std::this_thread::get_id());
  EXPECT_EQ(arguments[0], "launch");
  EXPECT_EQ(arguments[1], std::nullopt);
}

// Show answers later here, as a notification server does: the wait and `done` follow the answer, on the
// thread that delivers it, and the wait comes before `done` whether Show succeeded or not.
class HeldShowAnswer : public testing::TestWithParam<bool> {};

// With answers held, show_toast returns before anything happens. Answering on a separate thread
// then runs the sleep and done on that thread.
TEST_P(HeldShowAnswer, WaitsTenMillisecondsAfterTheAnswerThenHandsItOn) {
  const bool refused = GetParam();
  MemoryToastPlatform platform;
  platform.hold_show_answers();
  if (refused) platform.refuse(ToastStep::show);
  RecordingSleep clock;
  clock.platform = &platform;
  std::vector<std::string> events;
  std::optional<fw::Status> result;
  std::thread::id done_thread;
  show_toast(platform, kAppId, "T", "M", [](const auto&) {},
             [&](std::chrono::milliseconds duration) {
               events.push_back("sleep");
               clock.clock()(duration);
             },
             [&](fw::Status status) {
               events.push_back("done");
               done_thread = std::this_thread::get_id();
               result = std::move(status);
             });
  // Nothing may run before Show answers: no sleep and no done.
  EXPECT_TRUE(events.empty());
  ASSERT_EQ(platform.held_show_answers(), 1u);

  // Joining the thread makes everything it wrote visible here without further locking.
  std::thread([&] { platform.answer_held_shows(); }).join();
  EXPECT_THAT(events, testing::ElementsAre("sleep", "done"));
  EXPECT_EQ(clock.sleeps, std::vector{std::chrono::milliseconds(10)});
  // A refused Show leaves no toast shown at the time of the sleep and an accepted one leaves one,
  // yet both wait.
  EXPECT_EQ(clock.shown_when_sleeping, std::vector<std::size_t>{refused ? 0u : 1u});
  EXPECT_NE(done_thread, std::this_thread::get_id());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->ok(), !refused);
}

INSTANTIATE_TEST_SUITE_P(AcceptedAndRefused, HeldShowAnswer, testing::Bool(),
                         [](const auto& info) { return info.param ? "Refused" : "Accepted"; });

// Here Show answers synchronously, so done runs before show_toast returns. The size check inside
// done proves the wait came first.
TEST(ShowToast, AnAcceptedShowAnsweredAtOnceAlsoWaits) {
  MemoryToastPlatform platform;
  RecordingSleep clock;
  clock.platform = &platform;
  bool done = false;
  show_toast(platform, kAppId, "T", "M", [](const auto&) {}, clock.clock(), [&](fw::Status status) {
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(clock.sleeps.size(), 1u);  // the wait came first
    done = true;
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(clock.sleeps, std::vector{std::chrono::milliseconds(10)});
  EXPECT_EQ(clock.shown_when_sleeping, std::vector<std::size_t>{1u});
}

// load_xml rejects malformed text with a failed status but still records every attempt. That gives
// the final count: nine malformed, two accepted and one composed document.
TEST(MemoryToastPlatform, RejectsMalformedXml) {
  MemoryToastPlatform platform;
  auto document = platform.create_xml_document();
  ASSERT_TRUE(document.ok());
  // GMarkup takes control characters and U+FFFF; XML 1.0, and so the real toast platforms, do not.
  const std::vector<std::string> malformed = {"<toast>", "<toast></visual>", "<toast>&nope;</toast>", "", "text",
                                              "<toast>a\x01</toast>", "<toast>\x1f</toast>",
                                              "<toast>\xEF\xBF\xBF</toast>", "<toast>\xEF\xBF\xBE</toast>"};
  for (const auto& text : malformed) EXPECT_FALSE(document.value()->load_xml(text).ok()) << text;
  for (const std::string text : {"<toast>\t\r\n</toast>", "<toast>\xEF\xBF\xBD \xE2\x98\xBA</toast>"})
    EXPECT_TRUE(document.value()->load_xml(text).ok()) << text;
  EXPECT_TRUE(document.value()->load_xml(compose_toast_document("ToastGeneric", "a &amp; b", "")).ok());
  EXPECT_EQ(platform.loaded_documents().size(), malformed.size() + 3);
}

}  // namespace
}  // namespace corvanta::services
