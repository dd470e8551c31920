// An in-memory toast platform for tests: checks that documents are well-formed XML, records every
// document and application id, refuses any step on demand, answers Show at once (as Windows does) or
// when the test says (as a notification server may), and fires a shown toast's activation on the
// calling thread or on a thread of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "corvanta/framework/toast_platform.h"

namespace corvanta::inproc {

enum class ToastStep { create_xml_document, load_xml, create_toast, add_activated, create_notifier, show };

struct ShownToast {
  std::string document;
  std::string appId;
  std::size_t handlerCount;
};

class MemoryToastPlatform final : public fw::ToastPlatform {
 public:
  explicit MemoryToastPlatform(std::uint32_t major_version = 10);
  ~MemoryToastPlatform() override;

  std::uint32_t major_version() const override { return major_version_; }
  fw::Result<std::unique_ptr<fw::XmlDocument>> create_xml_document() override;
  fw::Result<std::unique_ptr<fw::ToastNotification>> create_toast(fw::XmlDocument& document) override;
  fw::Result<std::unique_ptr<fw::ToastNotifier>> create_notifier(const std::string& app_id) override;

  // Every later call of `step` fails.
  void refuse(ToastStep step);

  // From now on Show keeps its result until answer_held_shows(), which hands every kept result to its
  // caller on the calling thread, in order.
  void hold_show_answers();
  void answer_held_shows();
  std::size_t held_show_answers() const;

  // Probe: every text handed to load_xml (accepted or not), every notifier's application id, and the
  // toasts shown, in order.
  std::vector<std::string> loaded_documents() const;
  std::vector<std::string> notifier_app_ids() const;
  std::vector<ShownToast> shown() const;

  // Runs the handlers of the shown toast `index` once, on the calling thread or on a new thread (joined
  // before returning), as a click on it would.
  void activate(std::size_t index, const std::optional<std::string>& arguments = std::nullopt);
  void activate_on_other_thread(std::size_t index, const std::optional<std::string>& arguments = std::nullopt);

  struct State;

 private:
  std::vector<fw::ToastActivated> handlers_of(std::size_t index) const;

  std::uint32_t major_version_;
  std::shared_ptr<State> state_;
};

}  // namespace corvanta::inproc
