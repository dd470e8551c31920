#!/usr/bin/env bash
# Runs the program (gtk_startup_probe) and the bare baseline (bare_webview) alternately, ROUNDS times
# each, in one private headless session, and prints the medians side by side: exec -> splash page
# loaded, exec -> main window shown with the service page loaded (the hand-over), the mean round trip
# of 2000 awaited page calls, the UI process's peak RSS, and the peak PSS of the whole process tree
# (UI, network and web processes).
# usage: bench/gtk/rounds.sh BUILD_DIR TLS_DIR WORK_DIR ROUNDS   (inside tests/e2e/with-test-ca.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/headless-session.sh"
headless_enter "$0" "$@"
build=$1 tls=$2 work=$3 rounds=$4
results=$work/results
mkdir -p "$results"
headless_private_home
headless_start_keyring
headless_start_xvfb
# The program keeps an icon in a system tray; the bare program has none and ignores it.
headless_start_tray_host
python3 "$here/../../tests/e2e/server.py" 18443 "$tls/leaf.pem" "$tls/leaf.key" "$here/../../tests/e2e/pages" \
  "$results" bench >"$work/server.out" 2>/dev/null &
headless_pids+=($!)
for _ in $(seq 100); do grep -q ready "$work/server.out" 2>/dev/null && break; sleep 0.05; done

# Appends PID and all its descendants to `tree`. Builtins only: this runs while the processes start.
collect_tree() {
  local task children child
  tree+=("$1")
  for task in /proc/"$1"/task/*; do
    children=()
    read -r -a children 2>/dev/null <"$task/children" || true
    for child in "${children[@]}"; do collect_tree "$child"; done
  done
}

# Sets `pss` to the summed proportional set size, in KiB, of PID and its descendants.
tree_pss() {
  local pid key value
  tree=() pss=0
  collect_tree "$1"
  for pid in "${tree[@]}"; do
    while read -r key value _; do
      [[ $key == Pss: ]] && pss=$((pss + value))
    done 2>/dev/null <"/proc/$pid/smaps_rollup" || true
  done
}

# one KIND: runs one process to the end of the page's benchmark, sampling its tree's PSS meanwhile;
# prints "splash_ms trip_ms peak_rss_kib shown_ms peak_pss_kib".
one() {
  local kind=$1 log=$work/$1.log pid peak_pss=0
  rm -f "$results/bench.json"
  if [[ $kind == program ]]; then
    CORVANTA_BENCH_T0_NS=$(date +%s%N) "$build/bench/gtk/gtk_startup_probe" 2>"$log" >/dev/null &
  else
    CORVANTA_BENCH_T0_NS=$(date +%s%N) "$build/bench/gtk/bare_webview" "https://app.localhost:18443/" 2>"$log" >/dev/null &
  fi
  pid=$!
  for _ in $(seq 1200); do
    [[ -s $results/bench.json ]] && break
    tree_pss "$pid"
    ((pss > peak_pss)) && peak_pss=$pss
    sleep 0.05
  done
  local peak
  peak=$(awk '/^VmHWM:/{print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  [[ -s $results/bench.json ]] || { echo "no benchmark report from $kind" >&2; return 1; }
  python3 - "$results/bench.json" "$log" "$peak" "$peak_pss" <<'PY'
import json, re, sys
report = json.load(open(sys.argv[1]))
log = open(sys.argv[2]).read()
# The splash page may not finish at all when the main page loads first and the splash closes early.
splash = re.search(r'splash-finished-ms ([0-9.]+)', log)
shown = re.search(r'main-shown-ms ([0-9.]+)', log)
print(splash.group(1) if splash else 'nan', report['total_ms'] / report['n'], sys.argv[3],
      shown.group(1) if shown else 'nan', sys.argv[4])
PY
}

for round in $(seq "$rounds"); do
  echo "bare    $(one bare)" >>"$work/rounds.txt"
  echo "program $(one program)" >>"$work/rounds.txt"
done
python3 "$here/rounds_summary.py" "$work/rounds.txt"
