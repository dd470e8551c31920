// find_asset on the generated table: a hit decompresses the splash page; a miss costs one hash and
// one key comparison.
#include <benchmark/benchmark.h>

#include "corvanta/config/embedded_asset_data.h"

namespace {

void BM_FindAssetHitSplashPage(benchmark::State& state) {
  const auto table = corvanta::config::make_embedded_asset_table();
  for (auto _ : state) {
    auto page = table->find_asset("/splashscreen.html");
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_FindAssetHitSplashPage);

void BM_FindAssetMiss(benchmark::State& state) {
  const auto table = corvanta::config::make_embedded_asset_table();
  std::string_view key = "/Splashscreen.html";
  for (auto _ : state) {
    benchmark::DoNotOptimize(key);
    auto asset = table->find_asset(key);
    benchmark::DoNotOptimize(asset);
  }
}
BENCHMARK(BM_FindAssetMiss);

}  // namespace
