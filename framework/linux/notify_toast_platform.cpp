/*
 * Implements the toast platform over freedesktop notifications. A ToastXmlDocument parses its XML
 * into ToastContent, and create_toast copies that content into a FreedesktopToast that owns a
 * shared list of handlers. A FreedesktopNotifier then passes the content, the app id and the
 * handlers to a NotificationSession. Each step uses dynamic_cast to refuse objects made by another
 * platform. Notifiers share one session per platform, which is replaced only when there is none
 * yet or its connection failed.
 */
#include <glib.h>

#include "corvanta/linux/freedesktop_toast_platform.h"
#include "notify_activation_handlers.h"
#include "notify_session.h"
#include "notify_toast_content.h"

namespace corvanta::linux_platform {
namespace {

class ToastXmlDocument final : public fw::XmlDocument {
 public:
  // On a parse failure, any content loaded earlier is kept.
  fw::Status load_xml(const std::string& text) override {
    auto parsed = parse_toast_content(text);
    if (!parsed) return parsed.error();
    content_ = std::move(parsed).value();
    return {};
  }
  const std::optional<ToastContent>& content() const { return content_; }

 private:
  std::optional<ToastContent> content_;
};

class FreedesktopToast final : public fw::ToastNotification {
 public:
  explicit FreedesktopToast(ToastContent content) : content_(std::move(content)) {}

  fw::Status add_activated(fw::ToastActivated handler) override {
    if (!handler) return fw::Error{"an empty activation handler"};
    handlers_->add(std::move(handler));
    return {};
  }
  const ToastContent& content() const { return content_; }
  // Shared with every notification shown from this toast; a handler added later runs for them too.
  std::shared_ptr<const ToastActivationHandlers> handlers() const { return handlers_; }

 private:
  ToastContent content_;
  std::shared_ptr<ToastActivationHandlers> handlers_ = std::make_shared<ToastActivationHandlers>();
};

class FreedesktopNotifier final : public fw::ToastNotifier {
 public:
  FreedesktopNotifier(std::shared_ptr<NotificationSession> session, std::string app_id)
      : session_(std::move(session)), app_id_(std::move(app_id)) {}

  void show(fw::ToastNotification& toast, fw::ToastShown shown) override {
    auto* ours = dynamic_cast<FreedesktopToast*>(&toast);
    // This failure reaches `shown` at once, on the caller's thread, not on the D-Bus thread.
    if (ours == nullptr) return shown(fw::Error{"the toast was not created by this platform"});
    session_->notify(ours->content(), app_id_, ours->handlers(), std::move(shown));
  }

 private:
  std::shared_ptr<NotificationSession> session_;
  std::string app_id_;
};

}  // namespace

FreedesktopToastPlatform::FreedesktopToastPlatform(std::chrono::milliseconds call_timeout)
    : call_timeout_(call_timeout) {}

FreedesktopToastPlatform::~FreedesktopToastPlatform() = default;

fw::Result<std::unique_ptr<fw::XmlDocument>> FreedesktopToastPlatform::create_xml_document() {
  // A document starts empty; create_toast refuses it until load_xml has succeeded.
  return std::unique_ptr<fw::XmlDocument>(std::make_unique<ToastXmlDocument>());
}

fw::Result<std::unique_ptr<fw::ToastNotification>> FreedesktopToastPlatform::create_toast(fw::XmlDocument& document) {
  auto* ours = dynamic_cast<ToastXmlDocument*>(&document);
  if (ours == nullptr) return fw::Error{"the document was not created by this platform"};
  if (!ours->content()) return fw::Error{"the document holds no XML"};
  if (ours->content()->root != "toast") return fw::Error{"the document's root element is not toast"};
  // The toast takes a copy, so loading new XML into the document later does not change it.
  return std::unique_ptr<fw::ToastNotification>(std::make_unique<FreedesktopToast>(*ours->content()));
}

fw::Result<std::unique_ptr<fw::ToastNotifier>> FreedesktopToastPlatform::create_notifier(const std::string& app_id) {
  if (app_id.empty() || !g_utf8_validate(app_id.data(), static_cast<gssize>(app_id.size()), nullptr))
    return fw::Error{"the application id is empty or not UTF-8"};
  std::shared_ptr<NotificationSession> session;
  {
    // The mutex guards session_, so that notifiers created on several threads share one session. A
    // session whose bus connection failed is replaced, while the notifiers made earlier keep the
    // old one alive through their shared_ptr.
    std::lock_guard lock(mutex_);
    if (!session_ || session_->connection_failed()) session_ = std::make_shared<NotificationSession>(call_timeout_);
    session = session_;
  }
  return std::unique_ptr<fw::ToastNotifier>(std::make_unique<FreedesktopNotifier>(std::move(session), app_id));
}

}  // namespace corvanta::linux_platform
