// A page's greet call end to end on the in-process platform: access check, routing, argument
// extraction, the body and the compact JSON answer.
#include <benchmark/benchmark.h>

#include <optional>

#include "corvanta/config/build_settings.h"
#include "corvanta/inproc/inproc_platform.h"
#include "corvanta/inproc/memory_credential_store.h"
#include "corvanta/inproc/memory_toast_platform.h"
#include "shell/main_window.h"
#include "shell/start.h"

namespace {

void BM_GreetFromThePage(benchmark::State& state) {
  corvanta::inproc::InprocPlatform platform;
  corvanta::inproc::MemoryCredentialStore credentials;
  corvanta::inproc::MemoryToastPlatform toasts;
  corvanta::shell::Platforms platforms{platform, credentials, toasts};
  auto app = corvanta::shell::build_application(platforms, [] { return corvanta::config::build_app_context(); });
  app.start(corvanta::shell::handle_run_event);
  auto& probe = platform.probe();
  probe.pump();
  const std::string url = "https://" + std::string(corvanta::config::build::kWebHost) + "/?platform=tauri-app";
  probe.page_load("main", corvanta::fw::PageLoadKind::Started, url);
  const nlohmann::json args{{"name", "Ann"}};
  for (auto _ : state) {
    auto answer = probe.call("main", "greet", args);
    benchmark::DoNotOptimize(answer->json.data());
  }
}
BENCHMARK(BM_GreetFromThePage);

}  // namespace
