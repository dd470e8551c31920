#!/usr/bin/env bash
# The program of BUILD_DIR against its service, without a display: in a private headless session
# (scripts/headless-session.sh) with a compositor, a notification server and a tray, it starts the
# program, takes a screenshot while the splash shows and one of the main window after the hand-over,
# says what they show, and stops the program.
# usage: scripts/run-headless.sh BUILD_DIR     (screenshots, and the session's logs in BUILD_DIR/logs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
shown_build=${1%/} # as given, for the messages
export HEADLESS_LOG_DIR=$build/logs
source scripts/headless-session.sh
source scripts/headless-checks.sh
headless_enter "$0" "$@"
# Whoever started this may stop it with SIGTERM: the session is then cleaned up.
echo $$ >"$build/run.pid"

screen_start_desktop

host=$(sed -n 's/^CORVANTA_WEB_HOST:[A-Z]*=//p' "$build/CMakeCache.txt")
echo "this build shows the service page at https://$host/"
rm -f "$build"/corvanta-*.png
"$build/src/corvanta" &
program=$!
headless_pids+=($program)
started=$(date +%s%N)
elapsed_ms() { echo $((($(date +%s%N) - started) / 1000000)); }
seconds() { awk -v ms="$(elapsed_ms)" 'BEGIN { printf "%.1f s", ms / 1000 }'; }
splash() { screen_window "$program" '^Launching Velmo$'; }

window=""
while [[ -z $window ]] && (($(elapsed_ms) < 10000)); do
  sleep 0.1
  window=$(splash)
done
[[ -n $window ]] || { echo "no splash window within 10 s"; exit 1; }
# Screenshots until the splash page has drawn or the splash has closed.
drawn=false
while [[ -n $(splash) ]] && ! $drawn && (($(elapsed_ms) < 15000)); do
  screen_shot "$build/corvanta-splash.png"
  screen_splash_drawn "$build/corvanta-splash.png" "$window" && drawn=true
done
if $drawn; then
  echo "splash shown after $(seconds): $shown_build/corvanta-splash.png"
else
  # A service page that fails at once (an unknown host) closes the splash before its page draws.
  echo "splash shown after $(seconds), but it closed before its page was drawn"
fi
while [[ -n $(splash) ]] && (($(elapsed_ms) < 15000)); do sleep 0.1; done
echo "splash closed after $(seconds)"

window=""
while [[ -z $window ]] && (($(elapsed_ms) < 15000)); do
  window=$(screen_window "$program" '^$')
  [[ -n $window ]] || sleep 0.1
done
[[ -n $window ]] || { echo "no main window within 15 s"; exit 1; }
sleep 1 # time for the page to draw
screen_shot "$build/corvanta-main.png"
# The page scripts draw their title bar, 40 pixels high, also on a page that failed to load.
pixels=$(screen_pixels "$build/corvanta-main.png" "$window" 40 other "$screen_root_colour")
echo "main window shown after $(seconds): $shown_build/corvanta-main.png"
if ((pixels > 0)); then
  echo "the service page loaded: $pixels pixels drawn below the title bar"
else
  echo "the service page did not load: the main window shows only the title bar its page scripts draw."
  echo "Is https://$host/ reachable from here? To build against other hosts:"
  echo "  bash scripts/run.sh --web-host HOST --dev-host HOST --admin-host HOST"
fi
kill "$program"
wait "$program" 2>/dev/null || true
