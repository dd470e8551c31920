// Desktop toasts, shaped after the Windows toast contract: an XML document is created and loaded, a
// toast is created from it, an activation handler is registered, a notifier is created for an
// application id, and the notifier shows the toast. Every step may fail. Show hands its result to a
// completion, because a platform that asks a notification server must not hold the caller's thread
// while the server answers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "corvanta/framework/result.h"

namespace corvanta::fw {

class XmlDocument {
 public:
  virtual ~XmlDocument() = default;
  // Fails when the text is not well-formed XML.
  virtual Status load_xml(const std::string& text) = 0;
};

// Called on a thread of the platform's choosing, once per activation, any number of times.
// The argument is the activation's argument text, when there is one.
using ToastActivated = std::function<void(const std::optional<std::string>& arguments)>;

class ToastNotification {
 public:
  virtual ~ToastNotification() = default;
  virtual Status add_activated(ToastActivated handler) = 0;
};

// Show's result. Called exactly once: before show returns on the calling thread (as Windows answers),
// or later on a thread of the platform's.
using ToastShown = std::function<void(Status)>;

class ToastNotifier {
 public:
  virtual ~ToastNotifier() = default;
  // The toast and the notifier may be released before `shown` is called.
  virtual void show(ToastNotification& toast, ToastShown shown) = 0;
};

class ToastPlatform {
 public:
  virtual ~ToastPlatform() = default;
  // The operating system's major version (10 on Windows 10 and 11).
  virtual std::uint32_t major_version() const = 0;
  virtual Result<std::unique_ptr<XmlDocument>> create_xml_document() = 0;
  virtual Result<std::unique_ptr<ToastNotification>> create_toast(XmlDocument& document) = 0;
  virtual Result<std::unique_ptr<ToastNotifier>> create_notifier(const std::string& app_id) = 0;
};

}  // namespace corvanta::fw
