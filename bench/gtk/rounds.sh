#!/usr/bin/env bash
# The program (gtk_startup_probe) against the bare baseline (bare_webview) in one private headless
# session of the given kind (bench_session.sh), then the summary (rounds_summary.py; bench/README.md
# says what each figure measures):
#   1. WARM_UP rounds of one run of each, not counted (the first run of a session also starts the
#      session's accessibility bus and fills the file cache);
#   2. the bare program with each page-call transport (bare_transport.h), TRANSPORT_RUNS runs each in
#      rotated order; the one with the lowest median round trip becomes the baseline's transport;
#   3. ROUNDS rounds of one run of each, the baseline first in odd rounds and second in even ones.
# MEASURED and BASELINE name what is compared (program or bare): the program against the bare by
# default; the same kind twice is an A/A check, whose ratios show the method's own noise and bias.
# Every run starts after the previous run's processes have all gone. Runs are kept in WORK_DIR/runs.jsonl.
# usage: bench/gtk/rounds.sh BUILD_DIR TLS_DIR WORK_DIR SESSION ROUNDS TRANSPORT_RUNS WARM_UP
#                            [MEASURED=program] [BASELINE=bare]
#        (inside tests/e2e/with-test-ca.sh; SESSION: x11 or wayland)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/headless-session.sh"
headless_enter "$0" "$@"
build=$1 tls=$2 work=$3 session=$4 rounds=$5 transport_runs=$6 warm_up=$7 measured=${8:-program} baseline=${9:-bare}
source "$here/bench_session.sh"
bench_session_start "$session" "$tls" "$work"
runs=$work/runs.jsonl
: >"$runs"

# record PHASE ROUND SLOT KIND [BARE_ARG...]
record() {
  local phase=$1 round=$2 slot=$3
  shift 3
  printf '{"phase": "%s", "round": %d, "slot": "%s", "load": "%s", "run": %s}\n' "$phase" "$round" "$slot" \
    "$(cut -d' ' -f1-3 /proc/loadavg)" "$(bench_run "$build" "$@")" >>"$runs"
}

# record_round PHASE ROUND: one run of each slot, the baseline first in odd rounds.
fastest=strings
record_round() {
  local slots=(measured baseline) slot kind
  (($2 % 2)) && slots=(baseline measured)
  for slot in "${slots[@]}"; do
    [[ $slot == measured ]] && kind=$measured || kind=$baseline
    if [[ $kind == bare ]]; then record "$1" "$2" "$slot" bare --transport "$fastest"; else record "$1" "$2" "$slot" program; fi
  done
}

for round in $(seq "$warm_up"); do record_round warm-up "$round"; done

transports=(objects strings isolated evaluate extension)
for round in $(seq "$transport_runs"); do
  for i in "${!transports[@]}"; do
    record transport "$round" baseline bare --transport "${transports[(i + round) % ${#transports[@]}]}"
  done
done
((transport_runs == 0)) || fastest=$(python3 "$here/rounds_summary.py" --fastest-transport "$runs")

for round in $(seq "$rounds"); do record_round round "$round"; done
python3 "$here/rounds_summary.py" --session "$session" "$runs"
