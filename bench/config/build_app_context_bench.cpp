#include <benchmark/benchmark.h>

#include <optional>

#include "corvanta/config/app_context.h"

namespace {

// The context is built once and lives as long as the process, so only its construction is timed.
void BM_BuildAppContext(benchmark::State& state) {
  for (auto _ : state) {
    auto context = corvanta::config::build_app_context();
    benchmark::DoNotOptimize(context);
    state.PauseTiming();
    { auto discarded = std::move(context); }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildAppContext);

}  // namespace
