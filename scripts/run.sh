#!/usr/bin/env bash
# Installs what is missing, builds corvanta and starts it. On a machine without a display it runs the
# program in a private headless session (its own session bus, an unlocked keyring, Xvfb, a notification
# server and a tray host), takes a screenshot while the splash shows and one after the hand-over to the
# main window, says which service address the build points at and whether its page loaded, and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program=$root/build/src/corvanta

if [[ ${CORVANTA_HEADLESS_INNER:-} != 1 ]]; then
  bash scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target corvanta -j "$(nproc)"
  if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec "$program"
  fi
  echo "no display: running corvanta under Xvfb in a private session"
fi

source scripts/headless-session.sh
headless_enter "$0" "$@"
headless_private_home
headless_start_keyring
headless_start_xvfb
# Both windows are frameless and see-through. Without a compositor their clear parts show black, and so
# does a page's dark text on them: a compositing manager blends them over the root as a desktop does,
# and a coloured root lets the grey title-bar buttons stand out.
root_colour='#4d7399'
hsetroot -solid "$root_colour" >/dev/null
xcompmgr -n >"$headless_home/xcompmgr.log" 2>&1 &
headless_pids+=($!)
headless_start_notifications
headless_start_tray_host

host=$(sed -n 's/^CORVANTA_WEB_HOST:[A-Z]*=//p' build/CMakeCache.txt)
echo "this build shows the service page at https://$host/ (CORVANTA_WEB_HOST in build/CMakeCache.txt)"

"$program" &
pid=$!
started=$(date +%s%N)
elapsed_ms() { echo $((($(date +%s%N) - started) / 1000000)); }
seconds() { awk -v ms="$(elapsed_ms)" 'BEGIN { printf "%.1f s", ms / 1000 }'; }
# The program's visible window with a title matching $1: the splash is "Launching Velmo", the main
# window has none (the tray icon neither, but it is small).
visible_window() {
  local window
  for window in $(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null); do
    geometry "$window" && ((WIDTH >= 200)) && echo "$window" && return
  done
  return 0
}
# Sets X, Y, WIDTH and HEIGHT to a window's geometry; fails when the window has gone meanwhile.
geometry() {
  local shell
  shell=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) && [[ -n $shell ]] && eval "$shell"
}
shot() { import -window root "$root/build/corvanta-$1.png"; }
# How many pixels of window $2's area on screenshot $1, below its top $3 pixels, differ from the root
# colour, that is, have been drawn by the window's page.
drawn() {
  geometry "$2" || { echo 0; return; }
  convert "$root/build/corvanta-$1.png" -crop "${WIDTH}x$((HEIGHT - $3))+$X+$((Y + $3))" +repage \
    -fill white +opaque "$root_colour" -fill black -opaque "$root_colour" -format '%[fx:round(mean * w * h)]' info:
}

splash=""
while [[ -z $splash ]] && (($(elapsed_ms) < 10000)); do
  sleep 0.1
  splash=$(visible_window '^Launching Velmo$')
done
if [[ -n $splash ]]; then
  # Screenshots until the splash page has drawn or the splash has closed.
  pixels=0
  while [[ -n $(visible_window '^Launching Velmo$') ]] && ((pixels < 1000)) && (($(elapsed_ms) < 15000)); do
    shot splash
    pixels=$(drawn splash "$splash" 0)
  done
  if ((pixels >= 1000)); then
    echo "splash shown at $(seconds): build/corvanta-splash.png"
  else
    # A service page that fails at once (an unknown host) closes the splash before its page draws.
    echo "splash shown at $(seconds), but it closed before its page was drawn: build/corvanta-splash.png shows no splash"
  fi
  # The splash closes once the service page has finished, loaded or failed, and 10 s after the
  # program's setup at the latest.
  while [[ -n $(visible_window '^Launching Velmo$') ]] && (($(elapsed_ms) < 15000)); do sleep 0.1; done
  if (($(elapsed_ms) < 10000)); then
    echo "splash closed at $(seconds): the service page had finished, loaded or failed"
  else
    echo "splash closed at $(seconds): 10 s after its setup the program hands over even to an unfinished page"
  fi
else
  echo "no splash window within 10 s"
fi

main=""
while [[ -z $main ]] && (($(elapsed_ms) < 15000)); do
  main=$(visible_window '^$')
  [[ -n $main ]] || sleep 0.1
done
if [[ -n $main ]]; then
  sleep 1  # time for the page to draw
  shot main
  # The page scripts draw their title bar, 40 pixels high, also on a page that failed to load.
  pixels=$(drawn main "$main" 40)
  echo "main window shown at $(seconds), $pixels pixels drawn below its title bar: build/corvanta-main.png"
  if ((pixels > 0)); then
    echo "the service page loaded"
  else
    echo "the service page did not load: the main window shows only the title bar its page scripts draw."
    echo "Is https://$host/ reachable from here?"
  fi
else
  echo "no main window within 15 s"
fi
echo "to point a build at a real service, configure it with the service's hosts (host or host:port) and run again:"
echo "  cmake -S . -B build -DCORVANTA_WEB_HOST=app.example.com -DCORVANTA_DEV_HOST=dev.example.com \\"
echo "    -DCORVANTA_ADMIN_HOST=admin.example.com"
kill "$pid"
wait "$pid" 2>/dev/null || true
