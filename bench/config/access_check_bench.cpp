#include <benchmark/benchmark.h>

#include "corvanta/config/access_rules.h"
#include "corvanta/config/build_settings.h"
#include "corvanta/framework/access.h"

namespace {

using corvanta::fw::AccessControl;
using corvanta::fw::CallInfo;

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

const AccessControl& control() {
  static const AccessControl built(
      corvanta::config::build_access_rules(corvanta::config::built_in_texts()).value().table, {"app://localhost"},
      std::string(kKey));
  return built;
}

const std::string& web_page() {
  static const std::string url =
      "https://" + std::string(corvanta::config::build::kWebHost) + "/chat/42?platform=tauri-app";
  return url;
}

void check(benchmark::State& state, std::string_view command, std::string_view window, const std::string& url) {
  const AccessControl& access = control();
  const CallInfo call{command, kKey, window, window, url};
  for (auto _ : state) {
    auto verdict = access.check(call);
    benchmark::DoNotOptimize(verdict);
  }
}

// The main window's remote page calls a granted command.
void BM_AccessCheckAdmittedRemote(benchmark::State& state) {
  check(state, "keychain_save_credential", "main", web_page());
}
BENCHMARK(BM_AccessCheckAdmittedRemote);

// The same page calls a command without an entry.
void BM_AccessCheckRefusedUnknown(benchmark::State& state) { check(state, "plugin:window|close", "main", web_page()); }
BENCHMARK(BM_AccessCheckRefusedUnknown);

// The splash window calls a granted command: every grant fails on the window label.
void BM_AccessCheckRefusedWindow(benchmark::State& state) {
  check(state, "greet", "splashscreen", "app://localhost/splashscreen.html");
}
BENCHMARK(BM_AccessCheckRefusedWindow);

// The main window on another host calls a granted command: every grant fails on the origin.
void BM_AccessCheckRefusedOrigin(benchmark::State& state) { check(state, "greet", "main", "https://evil.example/"); }
BENCHMARK(BM_AccessCheckRefusedOrigin);

}  // namespace
