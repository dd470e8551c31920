#!/usr/bin/env bash
# The program (gtk_startup_probe) against the bare baseline (bare_webview) in one private headless
# session of the given kind (bench_session.sh), then the summary (rounds_summary.py; bench/README.md
# says what each figure measures):
#   1. one warm-up run of each, not counted (the first run of a session also starts the session's
#      accessibility bus and fills the file cache);
#   2. the bare program with each page-call transport (bare_transport.h), TRANSPORT_RUNS runs each in
#      rotated order; the one with the lowest median round trip becomes the baseline's transport;
#   3. ROUNDS rounds of one run of each, the bare program first in odd rounds and second in even ones.
# Every run starts after the previous run's processes have all gone. Runs are kept in WORK_DIR/runs.jsonl.
# usage: bench/gtk/rounds.sh BUILD_DIR TLS_DIR WORK_DIR SESSION ROUNDS TRANSPORT_RUNS
#        (inside tests/e2e/with-test-ca.sh; SESSION: x11 or wayland)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/headless-session.sh"
headless_enter "$0" "$@"
build=$1 tls=$2 work=$3 session=$4 rounds=$5 transport_runs=$6
source "$here/bench_session.sh"
bench_session_start "$session" "$tls" "$work"
runs=$work/runs.jsonl
: >"$runs"

# record PHASE ROUND KIND [BARE_ARG...]
record() {
  local phase=$1 round=$2
  shift 2
  printf '{"phase": "%s", "round": %d, "load": "%s", "run": %s}\n' "$phase" "$round" \
    "$(cut -d' ' -f1-3 /proc/loadavg)" "$(bench_run "$build" "$@")" >>"$runs"
}

record warm-up 0 program
record warm-up 0 bare

transports=(objects strings isolated evaluate extension)
for round in $(seq "$transport_runs"); do
  for i in "${!transports[@]}"; do
    record transport "$round" bare --transport "${transports[(i + round) % ${#transports[@]}]}"
  done
done
fastest=$(python3 "$here/rounds_summary.py" --fastest-transport "$runs")

for round in $(seq "$rounds"); do
  if ((round % 2)); then
    record round "$round" bare --transport "$fastest"
    record round "$round" program
  else
    record round "$round" program
    record round "$round" bare --transport "$fastest"
  fi
done
python3 "$here/rounds_summary.py" --session "$session" "$runs"
