/*
 * Stands in for the toast API. The platform and every document, toast and notifier it creates
 * share one State, so refusals, holds and the probe lists reach all of them, and those objects
 * stay usable after the platform is gone. A document accepts only text that passes the XML
 * character check and GMarkup. create_toast copies that text into a record, and a notifier's show
 * adds the record to the shown list, so handlers added later still count. Show answers reach their
 * callback at once or, once held, wait for answer_held_shows.
 */
#include "corvanta/inproc/memory_toast_platform.h"

#include <glib.h>

#include <algorithm>
#include <thread>

#include "corvanta/framework/xml_characters.h"

namespace corvanta::inproc {

struct ToastRecord {
  std::string document;
  std::vector<fw::ToastActivated> handlers;
};

struct MemoryToastPlatform::State {
  std::mutex mutex;
  std::vector<ToastStep> refused;
  std::vector<std::string> loadedDocuments;
  std::vector<std::string> notifierAppIds;
  std::vector<std::pair<std::shared_ptr<ToastRecord>, std::string>> shown;
  bool holdShowAnswers = false;
  std::vector<std::pair<fw::ToastShown, fw::Status>> heldShowAnswers;

  // Takes the mutex itself, and std::mutex is not recursive, so callers check refusals before they
  // lock.
  bool refuses(ToastStep step) {
    std::lock_guard lock(mutex);
    return std::find(refused.begin(), refused.end(), step) != refused.end();
  }
};

namespace {

fw::Error refusal(const char* step) { return fw::Error{std::string("refused: ") + step}; }

// GMarkup parses a well-formed subset of XML, which covers every toast document; like the real
// platforms, characters that XML 1.0 forbids make a document malformed although GMarkup takes them.
std::optional<std::string> markup_error(const std::string& text) {
  // Characters are checked first; a failure there returns that message without parsing.
  if (auto allowed = fw::check_xml_characters(text); !allowed) return allowed.error().message;
  static const GMarkupParser kNoCallbacks{};
  // No callbacks are set, so the parse only checks structure.
  GMarkupParseContext* context = g_markup_parse_context_new(&kNoCallbacks, G_MARKUP_DEFAULT_FLAGS, nullptr, nullptr);
  GError* error = nullptr;
  // end_parse runs only after a successful parse, and it catches a document that ends inside an
  // open element.
  const bool parsed = g_markup_parse_context_parse(context, text.data(), static_cast<gssize>(text.size()), &error) &&
                      g_markup_parse_context_end_parse(context, &error);
  g_markup_parse_context_free(context);
  if (parsed) return std::nullopt;
  // Falls back to a fixed message when GMarkup gives no GError.
  std::string message = error ? error->message : "malformed XML";
  if (error) g_error_free(error);
  return message;
}

class MemoryXmlDocument final : public fw::XmlDocument {
 public:
  explicit MemoryXmlDocument(std::shared_ptr<MemoryToastPlatform::State> state) : state_(std::move(state)) {}

  fw::Status load_xml(const std::string& text) override {
    {
      std::lock_guard lock(state_->mutex);
      // Logged before the refusal and parse checks, so loaded_documents shows rejected text too.
      state_->loadedDocuments.push_back(text);
    }
    if (state_->refuses(ToastStep::load_xml)) return refusal("load_xml");
    if (auto error = markup_error(text)) return fw::Error{*error};
    // text_ is set only on success, so a failed load keeps any text accepted earlier.
    text_ = text;
    return {};
  }

  const std::optional<std::string>& text() const { return text_; }

 private:
  std::shared_ptr<MemoryToastPlatform::State> state_;
  std::optional<std::string> text_;
};

class MemoryToast final : public fw::ToastNotification {
 public:
  MemoryToast(std::shared_ptr<MemoryToastPlatform::State> state, std::string document)
      : state_(std::move(state)), record_(std::make_shared<ToastRecord>(ToastRecord{std::move(document), {}})) {}

  fw::Status add_activated(fw::ToastActivated handler) override {
    // The refusal is checked before locking, since refuses takes the same mutex.
    if (state_->refuses(ToastStep::add_activated)) return refusal("add_activated");
    std::lock_guard lock(state_->mutex);
    record_->handlers.push_back(std::move(handler));
    return {};
  }

  const std::shared_ptr<ToastRecord>& record() const { return record_; }

 private:
  std::shared_ptr<MemoryToastPlatform::State> state_;
  std::shared_ptr<ToastRecord> record_;
};

class MemoryNotifier final : public fw::ToastNotifier {
 public:
  MemoryNotifier(std::shared_ptr<MemoryToastPlatform::State> state, std::string app_id)
      : state_(std::move(state)), app_id_(std::move(app_id)) {}

  void show(fw::ToastNotification& toast, fw::ToastShown shown) override {
    // The toast is recorded or refused at once; only the answer to the caller can be held.
    fw::Status result = show_now(toast);
    {
      std::lock_guard lock(state_->mutex);
      if (state_->holdShowAnswers) {
        state_->heldShowAnswers.emplace_back(std::move(shown), std::move(result));
        return;
      }
    }
    // Called outside the lock, so the callback may use the platform again.
    shown(std::move(result));
  }

 private:
  fw::Status show_now(fw::ToastNotification& toast) {
    if (state_->refuses(ToastStep::show)) return refusal("show");
    // Only a MemoryToast can be shown; any other toast gets an error and is not recorded.
    auto* memory_toast = dynamic_cast<MemoryToast*>(&toast);
    if (!memory_toast) return fw::Error{"not a toast of this platform"};
    std::lock_guard lock(state_->mutex);
    // Like the system, the platform keeps a shown toast (and its handlers) after the caller lets go.
    state_->shown.emplace_back(memory_toast->record(), app_id_);
    return {};
  }

  std::shared_ptr<MemoryToastPlatform::State> state_;
  std::string app_id_;
};

}  // namespace

MemoryToastPlatform::MemoryToastPlatform(std::uint32_t major_version)
    : major_version_(major_version), state_(std::make_shared<State>()) {}

MemoryToastPlatform::~MemoryToastPlatform() = default;

fw::Result<std::unique_ptr<fw::XmlDocument>> MemoryToastPlatform::create_xml_document() {
  if (state_->refuses(ToastStep::create_xml_document)) return refusal("create_xml_document");
  return std::unique_ptr<fw::XmlDocument>(std::make_unique<MemoryXmlDocument>(state_));
}

fw::Result<std::unique_ptr<fw::ToastNotification>> MemoryToastPlatform::create_toast(fw::XmlDocument& document) {
  if (state_->refuses(ToastStep::create_toast)) return refusal("create_toast");
  const auto* memory_document = dynamic_cast<const MemoryXmlDocument*>(&document);
  // Needs a document whose load succeeded. The text is copied, so later loads do not change this
  // toast.
  if (!memory_document || !memory_document->text()) return fw::Error{"no document loaded"};
  return std::unique_ptr<fw::ToastNotification>(std::make_unique<MemoryToast>(state_, *memory_document->text()));
}

fw::Result<std::unique_ptr<fw::ToastNotifier>> MemoryToastPlatform::create_notifier(const std::string& app_id) {
  {
    std::lock_guard lock(state_->mutex);
    // Recorded before the refusal check, so refused notifiers still appear in notifier_app_ids.
    state_->notifierAppIds.push_back(app_id);
  }
  if (state_->refuses(ToastStep::create_notifier)) return refusal("create_notifier");
  return std::unique_ptr<fw::ToastNotifier>(std::make_unique<MemoryNotifier>(state_, app_id));
}

void MemoryToastPlatform::refuse(ToastStep step) {
  std::lock_guard lock(state_->mutex);
  state_->refused.push_back(step);
}

void MemoryToastPlatform::hold_show_answers() {
  std::lock_guard lock(state_->mutex);
  state_->holdShowAnswers = true;
}

void MemoryToastPlatform::answer_held_shows() {
  std::vector<std::pair<fw::ToastShown, fw::Status>> held;
  {
    std::lock_guard lock(state_->mutex);
    // Swapped out under the lock and answered outside it, so a callback may show again. Holding
    // stays on, so such a show waits for the next call.
    held.swap(state_->heldShowAnswers);
  }
  for (auto& [shown, result] : held) shown(std::move(result));
}

std::size_t MemoryToastPlatform::held_show_answers() const {
  std::lock_guard lock(state_->mutex);
  return state_->heldShowAnswers.size();
}

std::vector<std::string> MemoryToastPlatform::loaded_documents() const {
  std::lock_guard lock(state_->mutex);
  return state_->loadedDocuments;
}

std::vector<std::string> MemoryToastPlatform::notifier_app_ids() const {
  std::lock_guard lock(state_->mutex);
  return state_->notifierAppIds;
}

std::vector<ShownToast> MemoryToastPlatform::shown() const {
  std::lock_guard lock(state_->mutex);
  std::vector<ShownToast> toasts;
  for (const auto& [record, app_id] : state_->shown) {
    // handlerCount is the number of handlers at the time of this call.
    toasts.push_back({record->document, app_id, record->handlers.size()});
  }
  return toasts;
}

std::vector<fw::ToastActivated> MemoryToastPlatform::handlers_of(std::size_t index) const {
  std::lock_guard lock(state_->mutex);
  // at() throws std::out_of_range for an index past the shown toasts. The handlers are copied, so
  // they run without the lock.
  return state_->shown.at(index).first->handlers;
}

void MemoryToastPlatform::activate(std::size_t index, const std::optional<std::string>& arguments) {
  for (const auto& handler : handlers_of(index)) handler(arguments);
}

void MemoryToastPlatform::activate_on_other_thread(std::size_t index, const std::optional<std::string>& arguments) {
  // arguments is captured by reference, which holds because the thread is joined before this
  // returns.
  std::thread([handlers = handlers_of(index), &arguments] {
    for (const auto& handler : handlers) handler(arguments);
  }).join();
}

}  // namespace corvanta::inproc
