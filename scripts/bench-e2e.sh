#!/usr/bin/env bash
# The program measured side by side with a bare GTK + WebKitGTK program in a private headless session of
# each kind asked for (x11: Xvfb with an XEmbed tray; wayland: weston's headless backend with a
# StatusNotifierItem host): exec -> splash page loaded, exec -> hand-over complete, page-call round trip
# against the fastest transport of the bare program (and what keeping frames away costs), UI peak
# RSS, the process tree's peak PSS, each with its limit and the per-round figures; then the stripped
# program's size. bench/README.md says what each figure measures. Builds a Release variant whose service
# origin is a local test host (in BUILD_DIR-bench-e2e). What the sessions' own daemons and bus write goes
# to logs in the session's work folder.
# usage: scripts/bench-e2e.sh BUILD_DIR [SESSION=both] [ROUNDS=30] [TRANSPORT_RUNS=5] [MEASURED=program]
#                             [BASELINE=bare]
#        SESSION: x11, wayland or both; MEASURED, BASELINE: program or bare (the same twice: an A/A check)
set -euo pipefail
[[ $# -ge 1 ]] || {
  echo "usage: $0 BUILD_DIR [x11|wayland|both] [ROUNDS] [TRANSPORT_RUNS] [program|bare] [program|bare]" >&2
  exit 2
}
cd "$(dirname "$0")/.."
build=$(realpath -m "$1")-bench-e2e
session=${2:-both} rounds=${3:-30} transport_runs=${4:-5} measured=${5:-program} baseline=${6:-bare}
warm_up=2
case $session in
  both) sessions=(x11 wayland) ;;
  x11 | wayland) sessions=("$session") ;;
  *) echo "unknown session kind: $session (x11, wayland or both)" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
bash bench/gtk/build.sh "$build"

work=$build/bench-e2e
rm -rf "$work"
mkdir -p "$work"
tests/e2e/make-test-ca.sh "$work/tls"
# The sessions run ahead of the machine's other work where that is allowed, so that other work disturbs
# them less: both programs alike, with every process of their session.
priority=()
[[ $(id -u) != 0 ]] || priority=(nice -n "${BENCH_NICE:--10}")
for kind in "${sessions[@]}"; do
  mkdir -p "$work/$kind"
  HEADLESS_LOG_DIR=$work/$kind/logs "${priority[@]}" tests/e2e/with-test-ca.sh "$work/tls/bundle.crt" \
    bash bench/gtk/rounds.sh "$build" "$work/tls" "$work/$kind" "$kind" "$rounds" "$transport_runs" "$warm_up" \
    "$measured" "$baseline"
done

strip -o "$work/corvanta.stripped" "$build/src/corvanta"
size=$(stat -c %s "$work/corvanta.stripped")
awk -v s="$size" 'BEGIN { printf "stripped corvanta:              %.2f MB (%d bytes; limit <= 3 MB) %s\n", s / 1e6, s,
  s <= 3e6 ? "PASS" : "FAIL" }'
