#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "corvanta/inproc/memory_toast_platform.h"
#include "services/notifications/toast_display.h"
#include "services/notifications/toast_document.h"

namespace corvanta::services {
namespace {

using inproc::MemoryToastPlatform;
using inproc::ToastStep;

const std::string kAppId = "com.corvanta.desktop";

TEST(ShowToast, ShowsTheEscapedDocumentUnderTheApplicationId) {
  MemoryToastPlatform platform;
  ASSERT_TRUE(show_toast(platform, kAppId, "Tom & Jerry's <1>", "say \"hi\"", [](const auto&) {}).ok());
  const auto shown = platform.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].document,
            compose_toast_document("ToastGeneric", "Tom &amp; Jerry&apos;s &lt;1&gt;", "say &quot;hi&quot;"));
  EXPECT_EQ(shown[0].appId, kAppId);
  EXPECT_EQ(shown[0].handlerCount, 1u);
}

TEST(ShowToast, OldSystemsGetTheOlderTemplate) {
  MemoryToastPlatform platform(6);
  ASSERT_TRUE(show_toast(platform, kAppId, "", "", [](const auto&) {}).ok());
  EXPECT_NE(platform.shown().at(0).document.find("template=\"ToastText04\""), std::string::npos);
}

class RefusedStep : public testing::TestWithParam<ToastStep> {};

TEST_P(RefusedStep, StopsThereAndShowsNothing) {
  MemoryToastPlatform platform;
  platform.refuse(GetParam());
  EXPECT_FALSE(show_toast(platform, kAppId, "T", "M", [](const auto&) {}).ok());
  EXPECT_TRUE(platform.shown().empty());
  const bool notifier_reached = GetParam() == ToastStep::create_notifier || GetParam() == ToastStep::show;
  EXPECT_EQ(platform.notifier_app_ids().size(), notifier_reached ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, RefusedStep,
                         testing::Values(ToastStep::create_xml_document, ToastStep::load_xml, ToastStep::create_toast,
                                         ToastStep::add_activated, ToastStep::create_notifier, ToastStep::show));

TEST(ShowToast, EveryActivationRunsTheHandlerOnTheActivatingThread) {
  MemoryToastPlatform platform;
  std::mutex mutex;
  std::vector<std::thread::id> threads;
  std::vector<std::optional<std::string>> arguments;
  ASSERT_TRUE(show_toast(platform, kAppId, "T", "M", [&](const std::optional<std::string>& argument) {
                std::lock_guard lock(mutex);
                threads.push_back(std::this_thread::get_id());
                arguments.push_back(argument);
              }).ok());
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

TEST(MemoryToastPlatform, RejectsMalformedXml) {
  MemoryToastPlatform platform;
  auto document = platform.create_xml_document();
  ASSERT_TRUE(document.ok());
  for (const char* text : {"<toast>", "<toast></visual>", "<toast>&nope;</toast>", "", "text"}) {
    EXPECT_FALSE(document.value()->load_xml(text).ok()) << text;
  }
  EXPECT_TRUE(document.value()->load_xml(compose_toast_document("ToastGeneric", "a &amp; b", "")).ok());
  EXPECT_EQ(platform.loaded_documents().size(), 6u);
}

}  // namespace
}  // namespace corvanta::services
