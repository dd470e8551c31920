#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs every benchmark, printing medians.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTA_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)"
for bench in $(find build-release/bench -type f -executable -name '*_bench' | sort); do
  printf '\n== %s ==\n' "${bench#build-release/bench/}"
  "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_median|^Benchmark'
done
for extra in scripts/bench-platform.sh scripts/bench-e2e.sh; do
  if [[ -x $extra ]]; then
    printf '\n== %s ==\n' "$extra"
    "$extra" build-release
  fi
done
