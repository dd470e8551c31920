/*
 * Exposes the page command open_url as the plugin named opener. It reads the url and optional with
 * arguments and asks the app's access rules whether this call may open them. It then hands the URL
 * to the platform's default handler and resolves with null, and it can also contribute a
 * link-click page script.
 */
#include <string_view>

#include "../runtime/app_state.h"
#include "corvanta/framework/plugins.h"
#include "corvanta/page_api.h"
#include "plugin_args.h"

namespace corvanta::fw {
namespace {

class OpenerPlugin final : public Plugin {
 public:
  explicit OpenerPlugin(bool link_click_script) : link_click_script_(link_click_script) {}

  std::string_view name() const override { return "opener"; }

  std::string page_script() const override {
    return link_click_script_ ? std::string(page_api::opener_link_click_script) : std::string();
  }

  bool handle(std::string_view command, Invoke& invoke) override {
    // Any other command returns false, so the router answers it as not found.
    if (command != "open_url") return false;
    auto url = string_arg(invoke, command, "url");
    // Each failure rejects with its error text and still returns true, because the rejection is
    // the command's answer.
    if (!url) return reject(invoke, url.error());
    auto with = optional_string_arg(invoke, command, "with");
    if (!with) return reject(invoke, with.error());
    AppState& app = invoke.app.internals();
    const auto& program = with.value();
    const auto named = program ? std::optional<std::string_view>(*program) : std::nullopt;
    if (auto allowed = app.access.check_open_url(url.value(), named, invoke.grants); !allowed) {
      return reject(invoke, allowed.error());
    }
    if (auto opened = app.platform.open_with_default_handler(url.value()); !opened) {
      return reject(invoke, opened.error());
    }
    invoke.resolver.resolve(nullptr);
    return true;
  }

 private:
  static bool reject(Invoke& invoke, const Error& error) {
    invoke.resolver.reject_text(error.message);
    return true;
  }

  bool link_click_script_;
};

}  // namespace

std::unique_ptr<Plugin> make_opener_plugin(bool link_click_script) {
  return std::make_unique<OpenerPlugin>(link_click_script);
}

}  // namespace corvanta::fw
