#!/usr/bin/env bash
# Installs what is missing, builds corvanta and starts it. On a machine without a display it runs in a
# private headless session (its own session bus, an unlocked keyring, Xvfb, a notification server and a
# tray host), takes a screenshot after a few seconds, says where it wrote it, and stops the program.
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
headless_start_notifications
headless_start_tray_host

"$program" &
pid=$!
sleep 5
screenshot=$root/build/corvanta-screenshot.png
import -window root "$screenshot"
echo "screenshot of the running program: $screenshot"
kill "$pid"
wait "$pid" 2>/dev/null || true
