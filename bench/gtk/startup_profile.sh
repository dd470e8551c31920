#!/usr/bin/env bash
# The start-up profile: RUNS runs each of the program and the bare baseline, alternating, in one private
# headless session of the given kind (bench_session.sh), for the medians of their milestones; then, when
# perf is installed, one more run of each under perf, sampling every thread's CPU time, for what their UI
# threads do between exec and the splash's first paint. startup_profile.py prints both.
# usage: bench/gtk/startup_profile.sh BUILD_DIR TLS_DIR WORK_DIR SESSION RUNS
#        (inside tests/e2e/with-test-ca.sh; SESSION: x11 or wayland)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/headless-session.sh"
headless_enter "$0" "$@"
build=$1 tls=$2 work=$3 session=$4 runs=$5
source "$here/bench_session.sh"
bench_session_start "$session" "$tls" "$work"
: >"$work/runs.jsonl"

# Not counted: the first run of a session also starts its accessibility bus and fills the file cache.
bench_run "$build" program >/dev/null
for run in $(seq "$runs"); do
  if ((run % 2)); then order=(bare program); else order=(program bare); fi
  for kind in "${order[@]}"; do bench_run "$build" "$kind" >>"$work/runs.jsonl"; done
done
if command -v perf >/dev/null; then
  mkdir -p "$work/perf"
  for kind in program bare; do
    # Sample times on the wall clock, comparable with the milestones.
    bench_wrapper=(perf record --quiet --clockid CLOCK_REALTIME -e cpu-clock -F 4000 -o "$work/perf/$kind.data" --)
    bench_run "$build" "$kind" >"$work/perf/$kind.json"
    perf script -i "$work/perf/$kind.data" -F comm,pid,tid,time,period,ip,sym,dso --ns 2>/dev/null >"$work/perf/$kind.txt"
  done
  bench_wrapper=()
  python3 "$here/startup_profile.py" "$session" "$work/runs.jsonl" "$work/perf"
else
  python3 "$here/startup_profile.py" "$session" "$work/runs.jsonl"
fi
