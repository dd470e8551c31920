#!/usr/bin/env bash
# Runs the program (gtk_startup_probe) and the bare baseline (bare_webview) alternately, ROUNDS times
# each, in one private headless session, and prints the medians side by side: exec -> splash page
# loaded, the mean round trip of 2000 awaited page calls, and the UI process's peak RSS.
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

# one KIND: runs one process to the end of the page's benchmark; prints "splash_ms trip_ms peak_kib".
one() {
  local kind=$1 log=$work/$1.log pid
  rm -f "$results/bench.json"
  if [[ $kind == program ]]; then
    CORVANTA_BENCH_T0_NS=$(date +%s%N) "$build/bench/gtk/gtk_startup_probe" 2>"$log" >/dev/null &
  else
    CORVANTA_BENCH_T0_NS=$(date +%s%N) "$build/bench/gtk/bare_webview" "https://app.localhost:18443/" 2>"$log" >/dev/null &
  fi
  pid=$!
  for _ in $(seq 1200); do [[ -s $results/bench.json ]] && break; sleep 0.05; done
  local peak
  peak=$(awk '/^VmHWM:/{print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  [[ -s $results/bench.json ]] || { echo "no benchmark report from $kind" >&2; return 1; }
  python3 - "$results/bench.json" "$log" "$peak" <<'PY'
import json, re, sys
report = json.load(open(sys.argv[1]))
# The splash page may not finish at all when the main page loads first and the splash closes early.
splash = re.search(r'splash-finished-ms ([0-9.]+)', open(sys.argv[2]).read())
print(splash.group(1) if splash else 'nan', report['total_ms'] / report['n'], sys.argv[3])
PY
}

for round in $(seq "$rounds"); do
  echo "bare    $(one bare)" >>"$work/rounds.txt"
  echo "program $(one program)" >>"$work/rounds.txt"
done
python3 - "$work/rounds.txt" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
def median(kind, column):
    values = [float(r[column]) for r in rows if r[0] == kind]
    return statistics.median(v for v in values if v == v)  # rounds without a splash load are left out
bare = [median('bare', i) for i in (1, 2, 3)]
prog = [median('program', i) for i in (1, 2, 3)]
# Each round runs the two side by side, so the median of the per-round ratios is least disturbed by
# load that comes and goes on the machine.
pairs = [(rows[i], rows[i + 1]) for i in range(0, len(rows) - 1, 2)]
def paired(column):
    ratios = [float(p[column]) / float(b[column]) for b, p in pairs if float(b[column]) == float(b[column])
              and float(p[column]) == float(p[column])]
    return statistics.median(ratios)
print(f"rounds: {len(rows) // 2} of each, medians (paired: median of the per-round ratios)")
print(f"exec -> splash page loaded:  program {prog[0]:8.1f} ms   bare {bare[0]:8.1f} ms   ratio {prog[0] / bare[0]:.3f} paired {paired(1):.3f} (limit 1.10)")
print(f"page call round trip:        program {prog[1]:8.4f} ms   bare {bare[1]:8.4f} ms   ratio {prog[1] / bare[1]:.3f} paired {paired(2):.3f} (limit 1.15)")
print(f"UI process peak RSS:         program {prog[2] / 1024:8.1f} MiB  bare {bare[2] / 1024:8.1f} MiB  "
      f"difference {(prog[2] - bare[2]) / 1024:+.1f} MiB (limit +10)")
PY
