#!/usr/bin/env bash
# Benchmarks that need the desktop's services, in a private headless session with an unlocked keyring:
# a credential command through the Secret Service store against the raw libsecret calls it makes.
# Prints the medians and the ratio of each pair (target: at most 1.1).
# usage: scripts/bench-platform.sh BUILD_DIR
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
source "$(dirname "${BASH_SOURCE[0]}")/headless-session.sh"
headless_enter "$0" "$@"

benchmark=$(realpath "$1")/bench/linux-services/secret_service_benchmark
# The keyring rewrites its file on every store: keep it in memory, so that disk noise does not drown
# the difference being measured. Repetitions are interleaved for the same reason.
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm
headless_private_home
headless_start_keyring
"$benchmark" --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true 2>/dev/null |
  awk '/^Benchmark/ { print; next }
       /_median/ { print; split($1, part, "/"); t[part[1]] = $2 }
       END {
         for (command in t) if (command ~ /_ThroughStore$/) {
           raw = command; sub(/_ThroughStore$/, "_RawLibsecret", raw)
           if (raw in t) { name = substr(command, 4); sub(/_ThroughStore$/, "", name); printf "%s: store / raw = %.3f\n", name, t[command] / t[raw] }
         }
       }'
