#!/usr/bin/env bash
# One end-to-end scenario of the program in a private headless session: session bus, unlocked keyring,
# Xvfb, a notification server, a tray host (trayer's XEmbed tray; for tray-sni the StatusNotifierItem
# test host; none for no-tray; for late-tray a watcher without host, and trayer only 5 s after the
# program), the local HTTPS test servers, and corvanta from the test build. Asserts on real effects: mapped windows, screenshots, stored secrets, reports of the pages, and
# the exit code. The test CA must already be trusted (scripts/test-e2e.sh runs this in a private mount
# namespace where it is).
# The wayland scenario has weston's headless compositor instead of Xvfb, and the StatusNotifierItem test host.
# usage: tests/e2e/scenario.sh E2E_BUILD_DIR TLS_DIR WORK_DIR SCENARIO
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/headless-session.sh"
headless_enter "$0" "$@"

build=$1 tls=$2 work=$3 scenario=$4
results=$work/results
mkdir -p "$results"
fail() {
  echo "FAIL [$scenario]: $*" >&2
  echo "--- corvanta log:" >&2
  tail -20 "$work/corvanta.log" >&2 || true
  exit 1
}
# wait_until SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq $((seconds * 20))); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done
  fail "timed out waiting for: $what"
}
have_result() { [[ -s $results/$1.json ]]; }
result_matches() { # NAME EXPECTED_JSON: whether the page's report equals the expected JSON value
  have_result "$1" && python3 -c 'import json,sys; sys.exit(json.load(open(sys.argv[1])) != json.loads(sys.argv[2]))' \
    "$results/$1.json" "$2"
}
result_is() { result_matches "$1" "$2" || fail "report $1 is $(cat "$results/$1.json"), expected $2"; }

# Windows of the program on the display, as "id width height" for each viewable one.
program_windows() {
  local id
  for id in $(xdotool search --classname '^com\.corvanta\.desktop$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | awk -v id="$id" '/Width:/{w=$2} /Height:/{h=$2} /Map State:/{m=$3}
      END{if (m == "IsViewable") print id, w, h}'
  done
}
main_window() { program_windows | awk '$2 >= 600 {print $1; exit}' | grep .; }
tray_icon() { program_windows | awk '$2 <= 64 && $3 <= 64 {print $1; exit}' | grep .; }
# BUTTON on the XEmbed tray's icon; by its X window, whose geometry is 1x1 right after embedding.
click_tray_icon() { xdotool mousemove --window "$(tray_icon)" 4 4 click "$1"; }
# Quit from the XEmbed tray's menu: a right press opens it, the first item is "Quit".
quit_from_tray_menu() {
  click_tray_icon 3
  sleep 0.5
  xdotool key Down Return
}
splash_window() {
  local id
  for id in $(xdotool search --name '^Launching Velmo$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && { echo "$id"; return 0; }
  done
  return 1
}
no_splash() { ! splash_window; }
web_processes() { ps --ppid "$program" -o pid=,comm= | awk '$2 ~ /^WebKitWebProces/ {print $1}'; }
one_web_process() { [[ $(web_processes | wc -l) == 1 ]]; }
main_hidden() { ! main_window; }
# Not blank: the picture has more than one colour.
not_blank() { [[ $(convert "$1" -format '%[fx:standard_deviation > 0.02]' info:) == 1 ]]; }
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
tray_host() { "$here/../tray-host/tray_host.py" "$@"; }
program_ended() { ! kill -0 "$program" 2>/dev/null; }
# expect_exit CODE: waits for the program to end and checks its exit code.
expect_exit() {
  wait_until 20 "the program to end" program_ended
  local status=0
  wait "$program" || status=$?
  [[ $status == "$1" ]] || fail "the program ended with exit code $status, expected $1"
}

headless_private_home
headless_start_keyring
if [[ $scenario == wayland ]]; then
  # A Wayland session with no X display; the program's protocol log shows what it put on the screen.
  headless_start_weston
  export WAYLAND_DEBUG=client
  headless_start_sni_host
else
  headless_start_xvfb
  headless_start_notifications
  case $scenario in
    tray-sni) headless_start_sni_host ;;
    no-tray) ;;
    late-tray) headless_start_sni_host --without-host ;;
    *) headless_start_tray_host ;;
  esac
fi

# Without a window manager maximize and keep-above have no effect; one scenario runs under openbox.
if [[ $scenario == window-manager ]]; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  headless_pids+=($!)
  wait_until 10 "the window manager" xprop -root _NET_SUPPORTING_WM_CHECK
fi

delay=0
[[ $scenario == splash || $scenario == window-manager ]] && delay=5
python3 "$here/server.py" 18443 "$tls/leaf.pem" "$tls/leaf.key" "$here/pages" "$results" "$scenario" \
  "$delay" >"$work/server-app.out" 2>"$work/server-app.log" &
headless_pids+=($!)
python3 "$here/server.py" 18444 "$tls/leaf.pem" "$tls/leaf.key" "$here/pages" "$results" frame \
  >"$work/server-foreign.out" 2>"$work/server-foreign.log" &
headless_pids+=($!)
wait_until 10 "the test servers" grep -q ready "$work/server-app.out" "$work/server-foreign.out"

"$build/src/corvanta" >"$work/corvanta.log" 2>&1 &
program=$!
headless_pids+=($program)

case $scenario in
  splash)
    # The main page answers after a delay, so the splash window stands alone first.
    wait_until 20 "the splash window" splash_window
    # A loaded machine may map the window well before the web process draws into it: poll for the
    # splash's background in a corner and the logo in the middle.
    splash_drawn() {
      import -window "$(splash_window)" "$work/splash.png" &&
        [[ $(pixel "$work/splash.png" 8 8) == "srgb(33,33,33)" ]] &&
        [[ $(convert "$work/splash.png" -crop 200x200+110+110 -format '%[fx:standard_deviation > 0.05]' info:) == 1 ]]
    }
    wait_until 20 "the splash page drawn: #212121 corner and the logo in the middle" splash_drawn
    wait_until 30 "the main page's load" have_result loaded
    wait_until 10 "the splash window to close" no_splash
    wait_until 10 "the main window" main_window
    # As the splash: a loaded machine may show the window before it is drawn.
    main_drawn() { import -window "$(main_window)" "$work/main.png" && not_blank "$work/main.png"; }
    wait_until 10 "the main window drawn (its screenshot not blank)" main_drawn
    ;;
  api)
    wait_until 30 "the page's report" have_result api
    result_is api "$(cat "$here/expected-api.json")"
    # What the page stored is in the keyring: ada's entry and the account index, nothing of bob.
    items=$(gdbus call --session -d org.freedesktop.secrets -o /org/freedesktop/secrets \
      -m org.freedesktop.Secret.Service.SearchItems "{'service': 'com.corvanta.desktop'}")
    count=$(grep -o "/org/freedesktop/secrets/collection/[a-z]*/[0-9]*" <<<"$items" | sort -u | wc -l)
    [[ $count == 2 ]] || fail "expected 2 stored secrets, the keyring has: $items"
    ;;
  foreign-top)
    wait_until 30 "the allowed page's report" have_result top
    result_is top '{"origin": "https://foreign.localhost:18444",
      "frame": {"webkit": "undefined", "api": "undefined", "channel": "undefined", "parentChannel": "blocked",
                "parentApi": "blocked", "handler": "blocked"},
      "own": {"resolved": "Hello, top! This greeting comes from the native side."}}'
    wait_until 30 "the foreign page's report" have_result foreign
    result_is foreign '{"origin": "https://foreign.localhost:18444", "channel": "undefined",
      "greet": {"rejected": "Command greet not allowed by ACL"},
      "listAccounts": {"rejected": "Command keychain_list_accounts not allowed by ACL"},
      "hide": {"rejected": "Command plugin:window|hide not allowed by ACL"}}'
    main_window >/dev/null || fail "the foreign page hid the main window"
    ;;
  notify)
    wait_until 30 "the page's notification call" have_result sent
    result_is sent '{"resolved": null}'
    wait_until 10 "the desktop notification" test "$(dunstctl count displayed)" -ge 1
    dunstctl action 0
    wait_until 20 "the chat page" have_result chat
    result_is chat '{"path": "/chat-42"}'
    ;;
  tray)
    wait_until 30 "the main page's load" have_result loaded
    wait_until 10 "the main window" main_window
    wait_until 20 "the tray icon" tray_icon
    main=$(main_window)
    "$build/send-close-request" "$main"
    wait_until 10 "the main window to hide on a close request" main_hidden
    kill -0 "$program" 2>/dev/null || fail "the program ended on a close request"
    click_tray_icon 1
    wait_until 10 "the main window to come back on a tray click" main_window
    quit_from_tray_menu
    expect_exit 0
    ;;
  web-process)
    greeted='{"greet": {"resolved": "Hello, Ada! This greeting comes from the native side."}, "sent": {"resolved": null}}'
    wait_until 30 "the page's first greeting" have_result greeted
    result_is greeted "$greeted"
    wait_until 10 "the splash window to close" no_splash
    # With the splash gone, the main view's web process is the program's only one.
    wait_until 10 "a single web process" one_web_process
    rm "$results/greeted.json"
    kill -KILL "$(web_processes)"
    wait_until 30 "the page's greeting after its web process died" have_result greeted
    result_is greeted "$greeted"
    said='web view "main": its web process crashed; reloading https://app.localhost:18443/?platform=tauri-app'
    grep -qxF "$said" "$work/corvanta.log" || fail "no line about the reload on standard error"
    dunstctl action 0
    wait_until 20 "the chat page" have_result chat
    result_is chat '{"path": "/chat-42"}'
    ;;
  web-process-hidden)
    # The main window is in the tray while its web process dies: it stays there, and the person who
    # brings it back (tray click, notification click) finds the page working, also after the program
    # gave up reloading it.
    greeting='{"resolved": "Hello, Ada! This greeting comes from the native side."}'
    reloads() { grep -c '^web view "main": its web process crashed; reloading ' "$work/corvanta.log" || true; }
    give_ups() { grep -c '^web view "main": its web process crashed, 3 times within a minute' "$work/corvanta.log" || true; }
    to_tray() {
      "$build/send-close-request" "$(main_window)"
      wait_until 10 "the main window to hide on a close request" main_hidden
    }
    click_tray() { xdotool mousemove --window "$(tray_icon)" 4 4 click 1; }
    # Kills the main view's web process and waits until its page greeted again, unseen, or the program
    # gave up reloading it.
    kill_main_view() {
      local give_ups_before
      give_ups_before=$(give_ups)
      back_or_given_up() { have_result greeted || [[ $(give_ups) -gt $give_ups_before ]]; }
      rm -f "$results/greeted.json" "$results/loaded.json"
      kill -KILL $(web_processes)
      wait_until 30 "the page back or given up after its web process died" back_or_given_up
      main_hidden || fail "the main window came up when its web process died"
      [[ $(give_ups) -gt $give_ups_before ]] || result_is loaded '{"visibility": "hidden"}'
    }
    wait_until 30 "the page's first greeting" have_result greeted
    wait_until 10 "the splash window to close" no_splash
    wait_until 10 "a single web process" one_web_process
    wait_until 20 "the tray icon" tray_icon

    to_tray
    kill_main_view
    result_is greeted "$greeting"
    rm -f "$results/shown.json"
    click_tray
    wait_until 10 "the main window on a tray click" main_window
    wait_until 10 "the page's greeting once shown" have_result shown
    result_is shown "$greeting"

    to_tray
    until [[ $(give_ups) == 1 ]]; do kill_main_view; done
    rm -f "$results/greeted.json"
    click_tray
    wait_until 10 "the main window on a tray click after giving up" main_window
    wait_until 30 "the page's greeting after giving up" have_result greeted
    result_is greeted "$greeting"

    # The tray click counted deaths afresh: two more reload, the third gives up; then a click on a
    # notification the page raised earlier brings the window and the page back and opens the chat.
    to_tray
    before=$(reloads)
    kill_main_view
    kill_main_view
    kill_main_view
    [[ $(reloads) == $((before + 2)) ]] || fail "expected 2 reloads after the tray click, saw $(($(reloads) - before))"
    [[ $(give_ups) == 2 ]] || fail "the program did not give up again"
    dunstctl action 0
    wait_until 30 "the chat page after giving up" have_result chat
    result_is chat '{"path": "/chat-42"}'
    main_window >/dev/null || fail "the notification click did not bring the main window back"
    ;;
  wayland)
    shown_on_wayland() { python3 "$here/wayland_toplevel_shown.py" "$work/corvanta.log" "$1"; }
    wait_until 20 "the splash window on the compositor" shown_on_wayland "Launching Velmo"
    wait_until 30 "the page's greeting" have_result greeted
    result_is greeted '{"resolved": "Hello, Ada! This greeting comes from the native side."}'
    wait_until 10 "the main window on the compositor" shown_on_wayland ""
    # The compositor matches the windows to the desktop entry by their app id.
    grep -qF 'set_app_id("com.corvanta.desktop")' "$work/corvanta.log" || fail "the windows carry no app id com.corvanta.desktop"
    # The program warns of nothing but the compositor's missing input seat (see headless_start_weston).
    warnings=$(grep -E '^\(corvanta:[0-9]+\): .*(WARNING|CRITICAL)' "$work/corvanta.log" |
      grep -v 'gdk_seat_get_keyboard' || true)
    [[ -z $warnings ]] || fail "warnings on Wayland: $warnings"
    # The tray on the StatusNotifierItem host: Activate hides the main window, the next one shows it.
    tray_host wait-item >/dev/null || fail "the tray icon did not register with the StatusNotifierItem host"
    tray_host activate 0 0 >/dev/null || fail "the host could not activate the tray icon"
    wait_until 10 "the page to be hidden on Activate" result_matches visibility '{"state": "hidden"}'
    # As Wayland hosts do: the activation token first (weston has no xdg-activation to take it).
    tray_host activate-with-token e2e-token 0 0 >/dev/null || fail "the host could not activate the tray icon"
    wait_until 10 "the page to be visible on the next Activate" result_matches visibility '{"state": "visible"}'
    tray_host click Quit >/dev/null || fail "the host could not click Quit"
    expect_exit 0
    ;;
  window-manager)
    wait_until 20 "the splash window" splash_window
    xprop -id "$(splash_window)" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the splash window is not on top"
    wait_until 30 "the page's report" have_result window
    python3 - "$results/window.json" <<'PY' || fail "main window states: $(cat "$results/window.json")"
import json, sys
seen = json.load(open(sys.argv[1]))
before, after = seen['before'], seen['after']
sys.exit(not (before['maximized'] and before['width'] > 720 and not after['maximized']
              and after['width'] == 720 and after['height'] == 720))
PY
    ;;
  tray-sni)
    wait_until 30 "the main page's load" have_result loaded
    wait_until 10 "the main window" main_window
    tray_host wait-item >/dev/null || fail "the tray icon did not register with the StatusNotifierItem host"
    "$build/send-close-request" "$(main_window)"
    wait_until 10 "the main window to hide on a close request" main_hidden
    kill -0 "$program" 2>/dev/null || fail "the program ended on a close request"
    tray_host activate 4 4 >/dev/null || fail "the host could not activate the tray icon"
    wait_until 10 "the main window to come back on Activate" main_window
    [[ $(tray_host menu) == *'"label": "Quit", "enabled": true'*'"label": "Admin"'* ]] ||
      fail "the tray menu is $(tray_host menu)"
    tray_host click Quit >/dev/null || fail "the host could not click Quit"
    expect_exit 0
    ;;
  no-tray)
    # No system tray ever comes up: the program waits for one (its pages load meanwhile), then ends.
    wait_until 30 "the main page's load" have_result loaded
    wait_until 10 "the main window" main_window
    wait_until 45 "the program to end once it gave up waiting for a system tray" program_ended
    expect_exit 101
    said="error: Failed to setup app: no system tray: found neither a StatusNotifierItem host (org.kde.StatusNotifierWatcher on the session bus) nor an X11 system tray (XEmbed); the program needs one to be reached once its window is closed"
    grep -qxF "$said" "$work/corvanta.log" || fail "the program did not say why it ended"
    ;;
  late-tray)
    # The panel comes up after the program: its XEmbed tray 5 s later. The watcher that was there all
    # along has no host, so it is never told of the item.
    sleep 5
    headless_start_tray_host
    wait_until 20 "the tray icon" tray_icon
    wait_until 30 "the main page's load" have_result loaded
    wait_until 10 "the main window" main_window
    [[ $(tray_host items) == "[]" ]] || fail "the item registered with a watcher that has no host: $(tray_host items)"
    click_tray_icon 1
    wait_until 10 "the main window to hide on a tray click" main_hidden
    click_tray_icon 1
    wait_until 10 "the main window to come back on the next tray click" main_window
    quit_from_tray_menu
    expect_exit 0
    ;;
  keyring)
    # Credential churn across keyring restarts: killed between the page's two halves of the churn,
    # started again by the bus for the next call (locked, its unlock prompt left open by a prompter that
    # never shows it), and replaced by an unlocked one while that prompt is pending.
    wait_until 60 "the first half of the churn" have_result churned
    result_is churned '{"answered": 72, "failures": []}'
    "$here/../secret-service/hung_prompter.py" "$work/prompter.log" >"$work/prompter.out" 2>&1 &
    headless_pids+=($!)
    wait_until 10 "the prompter" grep -q ready "$work/prompter.out"
    kill -KILL "$(headless_bus_name_pid org.freedesktop.secrets)"
    keyring_gone() {
      gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner \
        org.freedesktop.secrets | grep -q false
    }
    wait_until 10 "the keyring to leave the bus" keyring_gone
    echo '{}' >"$results/keyring-killed.json"
    wait_until 30 "the new keyring's unlock prompt" grep -q prompting "$work/prompter.log"
    wait_until 30 "the page's greeting while the unlock prompt is open" have_result greeted
    result_is greeted '{"greeting": "Hello, Ada! This greeting comes from the native side.", "answeredBefore": 72}'
    printf %s "$CORVANTA_HEADLESS_KEYRING_PASSWORD" |
      gnome-keyring-daemon --replace --unlock --components=secrets >/dev/null
    wait_until 60 "the second half of the churn" have_result final
    result_is final '{"answered": 149, "failures": [],
      "accounts": ["user0@example.com", "user2@example.com", "user4@example.com", "user6@example.com"]}'
    if grep -q g_task_return_error "$work/corvanta.log"; then fail "a GLib critical on standard error"; fi
    ;;
  *)
    fail "no such scenario"
    ;;
esac
echo "ok   - $scenario"
