#!/usr/bin/env bash
# The program installed into ROOT (usr/bin/corvanta, usr/share/applications/…), in a private headless
# session: it shows its splash while the local test server (tests/e2e/server.py) holds its main page
# back, its windows carry the WM_CLASS that the installed desktop entry names (StartupWMClass), and it
# loads its main page over HTTPS. Run inside tests/e2e/with-test-ca.sh; its build's hosts are the
# end-to-end tests' (app.localhost:18443).
# usage: tests/package/installed-program.sh ROOT TLS_DIR WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(realpath "$1") tls=$(realpath "$2") work=$(realpath "$3")
export HEADLESS_LOG_DIR=$work/logs
source "$here/../../scripts/headless-session.sh"
source "$here/../../scripts/headless-checks.sh"
headless_enter "$0" "$@"

fail() {
  echo "FAIL [installed program]: $*" >&2
  exit 1
}

screen_start_desktop
results=$work/results
mkdir -p "$results"
python3 "$here/../e2e/server.py" 18443 "$tls/leaf.pem" "$tls/leaf.key" "$here/../e2e/pages" "$results" splash 3 \
  >"$HEADLESS_LOG_DIR/server.out" 2>"$HEADLESS_LOG_DIR/server.log" &
headless_pids+=($!)
wait_for 10 grep -q ready "$HEADLESS_LOG_DIR/server.out" || fail "the test server did not start"

"$root/usr/bin/corvanta" >"$HEADLESS_LOG_DIR/corvanta.log" 2>&1 &
program=$!
headless_pids+=($program)
splash() { screen_window "$program" '^Launching Velmo$' | grep .; }
splash_drawn() {
  local window
  window=$(splash) && screen_shot "$work/splash.png" && screen_splash_drawn "$work/splash.png" "$window"
}
wait_for 30 splash_drawn || fail "no splash page within 30 s: $(tail -5 "$HEADLESS_LOG_DIR/corvanta.log")"
wm_class=$(xprop -id "$(splash)" WM_CLASS)
startup_wm_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/com.corvanta.desktop.desktop")
[[ $wm_class == "WM_CLASS(STRING) = \"$startup_wm_class\", \"$startup_wm_class\"" ]] ||
  fail "the splash window's $wm_class does not match the entry's StartupWMClass $startup_wm_class"
wait_for 30 test -s "$results/loaded.json" || fail "the main page did not load within 30 s"
echo "ok   - the installed program shows its splash, names its windows as its desktop entry says" \
  "($startup_wm_class) and loads its main page"
