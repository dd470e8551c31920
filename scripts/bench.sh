#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs every benchmark, printing medians; the program
# against the bare GTK + WebKitGTK program in each session kind asked for (bench/README.md).
# usage: scripts/bench.sh [x11|wayland|both]   (default both)
set -euo pipefail
cd "$(dirname "$0")/.."
session=${1:-both}
case $session in
  x11 | wayland | both) ;;
  *) echo "usage: $0 [x11|wayland|both]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTA_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)"
for bench in $(find build-release/bench -type f -executable -name '*_bench' | sort); do
  printf '\n== %s ==\n' "${bench#build-release/bench/}"
  "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_median|^Benchmark'
done
printf '\n== scripts/bench-platform.sh ==\n'
HEADLESS_LOG_DIR=$PWD/build-release/bench-platform-logs scripts/bench-platform.sh build-release
printf '\n== scripts/bench-e2e.sh ==\n'
scripts/bench-e2e.sh build-release "$session"
