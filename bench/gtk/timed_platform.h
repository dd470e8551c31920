// A platform that passes everything on to another one and reports, as start-up milestones (see
// bench_clock.h), when the framework creates each window ("window-LABEL-begin"/"-end"), starts the setup
// hook (its first menu item: "setup-begin"), builds the tray ("tray-begin"/"-end") and spawns the
// fallback task, the setup hook's last step ("setup-end").
#pragma once

#include "corvanta/framework/platform.h"

namespace corvanta::bench {

class TimedPlatform final : public fw::Platform {
 public:
  explicit TimedPlatform(fw::Platform& inner) : inner_(inner) {}

  fw::EventLoop& loop() override { return inner_.loop(); }
  std::vector<std::string> local_origins() const override { return inner_.local_origins(); }
  std::string local_url(std::string_view app_path) const override { return inner_.local_url(app_path); }
  fw::Result<std::unique_ptr<fw::NativeWindow>> create_window(fw::WindowSetup setup) override;
  fw::Result<std::unique_ptr<fw::NativeMenuItem>> create_menu_item(const std::string& id, const std::string& text,
                                                                     bool enabled) override;
  fw::Result<std::unique_ptr<fw::NativeTray>> create_tray(fw::TraySetup setup) override;
  void spawn(std::function<void()> task) override;
  void sleep_for(std::chrono::nanoseconds duration) override { inner_.sleep_for(duration); }
  fw::Status open_with_default_handler(const std::string& url) override {
    return inner_.open_with_default_handler(url);
  }
  fw::Status show_notification(const std::string& title, const std::string& body) override {
    return inner_.show_notification(title, body);
  }

 private:
  fw::Platform& inner_;
};

}  // namespace corvanta::bench
