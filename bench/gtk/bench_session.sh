# Sourced by bench/gtk/rounds.sh and bench/gtk/startup_profile.sh: a private headless session with the
# test HTTPS server, and single timed runs of the program (gtk_startup_probe) or the bare baseline
# (bare_webview). Source scripts/headless-session.sh and call headless_enter first.
#
#   bench_session_start SESSION TLS_DIR WORK_DIR   # x11: Xvfb with trayer's XEmbed tray
#                                                  # wayland: weston's headless backend with the
#                                                  # StatusNotifierItem test host
#   bench_run BUILD_DIR KIND [BARE_ARG...]         # KIND: program or bare; prints one JSON record
#                                                  # (started through "${bench_wrapper[@]}" when set,
#                                                  # e.g. a profiler)
#
# A run ends when its page has reported its benchmark (tests/e2e/pages/bench.html); then it is stopped
# and the next one waits until every process of the run (web and network processes included) is gone.
bench_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

bench_session_start() {
  local session=$1 tls=$2
  bench_work=$3
  bench_results=$bench_work/results
  mkdir -p "$bench_results"
  headless_private_home
  headless_start_keyring
  case $session in
    x11)
      headless_start_xvfb
      headless_start_tray_host
      ;;
    wayland)
      headless_start_weston
      headless_start_sni_host
      ;;
    *)
      echo "unknown session kind: $session (x11 or wayland)" >&2
      return 2
      ;;
  esac
  python3 "$bench_here/../../tests/e2e/server.py" 18443 "$tls/leaf.pem" "$tls/leaf.key" \
    "$bench_here/../../tests/e2e/pages" "$bench_results" bench >"$bench_work/server.out" 2>/dev/null &
  headless_pids+=($!)
  for _ in $(seq 100); do grep -q ready "$bench_work/server.out" 2>/dev/null && return 0; sleep 0.05; done
  echo "the test server did not start" >&2
  return 1
}

# Appends PID and all its descendants to `tree`. Builtins only: this runs while the processes start.
bench_collect_tree() {
  local task children child
  tree+=("$1")
  for task in /proc/"$1"/task/*; do
    children=()
    read -r -a children 2>/dev/null <"$task/children" || true
    for child in "${children[@]}"; do bench_collect_tree "$child"; done
  done
}

# Sets `pss` to the summed proportional set size, in KiB, of PID and its descendants. The files are
# read whole by one awk: the kernel builds smaps_rollup anew for every read, and bash reads bytewise.
bench_tree_pss() {
  local pid files=()
  tree=()
  bench_collect_tree "$1"
  for pid in "${tree[@]}"; do files+=("/proc/$pid/smaps_rollup"); done
  pss=$(awk '/^Pss:/ { sum += $2 } END { print sum + 0 }' "${files[@]}" 2>/dev/null || echo 0)
}

# The PIDs of the processes that carry MARK (a run's start time) in their environment: the run's UI
# process and everything it started, wherever they were moved.
bench_marked_pids() {
  { grep -lzxF "CORVANTA_BENCH_T0_NS=$1" /proc/[0-9]*/environ 2>/dev/null || true; } | cut -d/ -f3
}

# Waits (up to 20 s, then kills) until no process of the run marked MARK is left.
bench_wait_gone() {
  local left
  for _ in $(seq 200); do
    left=$(bench_marked_pids "$1")
    [[ -z $left ]] && return 0
    sleep 0.1
  done
  echo "processes of a run still there after 20 s, killed: $left" >&2
  kill -KILL $left 2>/dev/null || true
}

bench_wrapper=()

bench_run() {
  local build=$1 kind=$2 log=$bench_work/$2.log pid peak_pss=0 t0 status=ok command
  shift 2
  if [[ $kind == program ]]; then
    command=("$build/bench/gtk/gtk_startup_probe")
  else
    command=("$build/bench/gtk/bare_webview" "$@" "https://app.localhost:18443/")
  fi
  rm -f "$bench_results/bench.json"
  t0=$(date +%s%N)
  CORVANTA_BENCH_T0_NS=$t0 "${bench_wrapper[@]}" "${command[@]}" 2>"$log" >/dev/null &
  pid=$!
  for _ in $(seq 1200); do
    [[ -s $bench_results/bench.json ]] && break
    kill -0 "$pid" 2>/dev/null || break
    bench_tree_pss "$pid"
    ((pss > peak_pss)) && peak_pss=$pss
    sleep 0.05
  done
  local peak_rss
  peak_rss=$(awk '/^VmHWM:/{print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  kill "$pid" 2>/dev/null || status=ended
  wait "$pid" 2>/dev/null || true
  bench_wait_gone "$t0"
  if [[ ! -s $bench_results/bench.json ]]; then
    status=unreported
    cp "$log" "$log.unreported-$t0"
    echo "a run of the $kind ($*) ended without its page's report; its log: $log.unreported-$t0" >&2
  fi
  python3 - "$kind" "$status" "$t0" "$log" "$bench_results/bench.json" "${peak_rss:-0}" "$peak_pss" "$*" <<'PY'
import json, re, sys
kind, status, t0, log, report_file, rss, pss, args = sys.argv[1:]
record = {'kind': kind, 'args': args, 'status': status, 't0_ns': int(t0), 'rss_kib': int(rss), 'pss_kib': int(pss),
          'milestones': {m[1]: float(m[2]) for m in re.finditer(r'^([a-z0-9-]+)-ms (-?[0-9.]+)$', open(log).read(), re.M)}}
if status == 'ok':
    report = json.load(open(report_file))
    record['trip_ms'] = report['total_ms'] / report['n']
    record['milestones']['title-bar'] = report['title_bar_epoch_ms'] - int(t0) / 1e6
print(json.dumps(record))
PY
}
