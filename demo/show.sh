#!/usr/bin/env bash
# The demonstration without a display. In a private headless session (scripts/headless-session.sh) with a
# compositor, a notification server and a tray, it serves demo/pages over HTTPS on loopback, starts the
# program of BUILD_DIR (built with the demonstration's .localhost hosts), uses it as a person would (a
# click on the page's tour button, on the notification, on the tray menu's Admin and Quit) and tells what
# happened from the pages' own reports to the server, with three screenshots checked for what they show.
# The test CA must be trusted: run it inside tests/e2e/with-test-ca.sh. Ends with 1 at the first step
# that did not happen.
# usage: demo/show.sh BUILD_DIR TLS_DIR OUT_DIR     (screenshots, reports and the session's logs in OUT_DIR)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=$(realpath "$1") tls=$(realpath "$2") out=$(realpath -m "$3")
shown_out=${3%/} # as given, for the messages
export HEADLESS_LOG_DIR=$out/logs
source "$root/scripts/headless-session.sh"
source "$root/scripts/headless-checks.sh"
source "$here/server.sh"
headless_enter "$0" "$@"
# Whoever started this may stop it with SIGTERM: the session is then cleaned up.
echo $$ >"$out/run.pid"

reports=$out/reports
rm -rf "$reports" "$out"/corvanta-*.png
mkdir -p "$reports"

fail() {
  echo "$*" >&2
  exit 1
}
have() { [[ -s $reports/$1.json ]]; }
# value NAME EXPRESSION: a value of the page's report NAME (as `r`), printed as JSON; text prints a text
# as it is.
value() {
  python3 -c 'import json, sys; r = json.load(open(sys.argv[1])); print(json.dumps(eval(sys.argv[2])))' \
    "$reports/$1.json" "$2"
}
text() { python3 -c 'import json, sys; r = json.load(open(sys.argv[1])); print(eval(sys.argv[2]))' "$reports/$1.json" "$2"; }
# expect NAME PYTHON_CONDITION: whether the page's report NAME (as `r`) holds it.
expect() { [[ $(value "$1" "bool($2)") == true ]]; }
now_ms() { date +%s%3N; }
since_start() { awk -v ms="$(($(now_ms) - started))" 'BEGIN { printf "%.1f s", ms / 1000 }'; }

demo_hosts "$build" || exit 1

screen_start_desktop

demo_serve "$tls" "$reports" "$HEADLESS_LOG_DIR" || exit 1
headless_pids+=("$demo_server_pid")
echo "the demonstration page is served from demo/pages on https://$demo_web_host/, and the administration" \
  "page on https://$demo_admin_host/admin"

"$build/src/corvanta" &
program=$!
headless_pids+=($program)
started=$(now_ms)

splash() { screen_window "$program" '^Launching Velmo$' | grep .; }
splash_gone() { ! splash; }
main() { screen_window "$program" '^$' | grep .; }
program_ended() { ! kill -0 "$program" 2>/dev/null; }
wait_for 20 splash || fail "no splash window within 20 s"
shown=$(since_start)
# Screenshots until the splash page has drawn or the splash has closed.
window=$(splash)
splash_drawn() { screen_shot "$out/corvanta-splash.png" && screen_splash_drawn "$out/corvanta-splash.png" "$window"; }
until splash_drawn; do
  splash >/dev/null && (($(now_ms) - started < 20000)) ||
    fail "splash shown after $shown, but it closed before its page was drawn"
done
echo "splash shown after $shown: $shown_out/corvanta-splash.png shows its page"

wait_for 20 splash_gone || fail "the splash did not close within 20 s"
closed=$(now_ms) closed_after=$(since_start)
wait_for 30 have loaded || fail "the main page did not report its load within 30 s"
if (($(value loaded 'r["at"]') <= closed)); then
  echo "splash closed after $closed_after: the main page had finished loading (the hand-over)"
else
  echo "splash closed after $closed_after by the 10 s fallback, before the main page had finished loading"
fi

wait_for 30 have ready || fail "the main page did not get the program's globals and bridges within 30 s"
wait_for 10 main || fail "no main window within 10 s of its page's load"
echo "main page shown after $(since_start): the program gave it tauriPlatform $(value ready 'r["platform"]')," \
  "tauriAppVersion $(value ready 'r["version"]') and isDesktopApp $(value ready 'r["isDesktopApp"]'), and its page" \
  "scripts drew the title bar"
window=$(main)
screen_shot "$out/corvanta-main.png"
pixels=$(screen_pixels "$out/corvanta-main.png" "$window" 40 same '#eef1f5')
((pixels >= 15000)) || fail "$out/corvanta-main.png does not show the page: $pixels pixels of its background"
echo "  $shown_out/corvanta-main.png shows the page"

# A click on the page's tour button: save, read, list and delete a credential, Admin on, a notification.
xdotool mousemove --window "$window" "$(text ready 'r["tour"]["x"]')" "$(text ready 'r["tour"]["y"]')" click 1
wait_for 30 have credentials || fail "no credential round trip within 30 s of the click on the page's tour button"
expect credentials 'r["save"] == r["delete"] == {"resolved": None}
  and r["read"] == {"resolved": {"email": "ada@example.com", "password": "correct horse"}}
  and r["list"] == {"resolved": ["ada@example.com"]} and r["listAfterDelete"] == {"resolved": []}' ||
  fail "the credential round trip went wrong: $(cat "$reports/credentials.json")"
echo "clicked the page's tour button: a credential round trip through velmoKeychain and the session's keyring:" \
  "saved ada@example.com, read it back, listed it, deleted it"
wait_for 10 have admin || fail "the Admin switch did not report within 10 s"
expect admin 'r["told"] == {"resolved": None}' || fail "the Admin switch went wrong: $(cat "$reports/admin.json")"
echo "Admin switch on: the tray menu's Admin item is enabled"

wait_for 10 have notified || fail "no notification raised within 10 s"
expect notified 'r == {"resolved": None}' || fail "the notification went wrong: $(cat "$reports/notified.json")"
notification_shown() { (($(dunstctl count displayed) >= 1)); }
wait_for 10 notification_shown || fail "the notification server shows no notification"
echo "notification raised: the desktop's notification server shows it"
# dunst runs a notification's default action on a left click.
notification=$(xdotool search --onlyvisible --class '^Dunst$' | head -1)
xdotool mousemove --window "$notification" 20 10 click 1
wait_for 20 have chat || fail "the click on the notification opened no chat route within 20 s"
expect chat 'r["path"] == "/chat-demo" and r["titleBar"]' || fail "the chat route went wrong: $(cat "$reports/chat.json")"
window=$(main)
screen_shot "$out/corvanta-chat.png"
pixels=$(screen_pixels "$out/corvanta-chat.png" "$window" 40 same '#e3f1e7')
((pixels >= 20000)) || fail "$out/corvanta-chat.png does not show the chat page: $pixels pixels of its background"
echo "clicked the notification: the main window opened the chat route /chat-demo: $shown_out/corvanta-chat.png shows it"

# The tray menu opens on a right click on the icon; its items are Quit, then Admin.
tray_icon() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
    screen_geometry "$id" && ((WIDTH <= 64 && HEIGHT <= 64)) && echo "$id" && return
  done
  return 1
}
program_windows() { xdotool search --onlyvisible --pid "$program" | wc -l; }
# choose_from_tray KEYS...: opens the tray menu and types KEYS in it once it shows.
choose_from_tray() {
  local before
  before=$(program_windows)
  menu_shown() { (($(program_windows) > before)); }
  xdotool mousemove --window "$(tray_icon)" 4 4 click 3
  wait_for 10 menu_shown || fail "the tray menu did not open"
  xdotool key "$@"
}
wait_for 20 tray_icon || fail "no tray icon within 20 s"
choose_from_tray Down Down Return
wait_for 20 have admin-page || fail "the tray menu's Admin item opened no administration page within 20 s"
echo "tray menu Admin: the main window opened $(text admin-page 'r["origin"] + r["path"]')"
choose_from_tray Down Return
wait_for 20 program_ended || fail "the program did not end within 20 s of the tray menu's Quit"
status=0
wait "$program" || status=$?
echo "tray menu Quit: the program ended with exit code $status"
((status == 0))
