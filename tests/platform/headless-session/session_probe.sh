#!/usr/bin/env bash
# A headless session with every kind of process a session has: daemons started by its functions, and a
# keyring that the bus starts on demand after the first one was stopped.
# usage: session_probe.sh BYSTANDER_PID
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/headless-session.sh"
headless_enter "$0" "$@"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

headless_private_home
headless_start_keyring
headless_start_xvfb
headless_start_notifications
headless_start_tray_host

keyring=$(headless_bus_name_pid org.freedesktop.secrets)
[[ $(cat "/proc/$keyring/comm" 2>/dev/null) == gnome-keyring-d ]] ||
  fail "the bus gave PID '$keyring' for the keyring, which is not it"

kill "$keyring"
for _ in $(seq 200); do
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets | grep -q false && break
  sleep 0.05
done
gdbus call --session -d org.freedesktop.secrets -o /org/freedesktop/secrets \
  -m org.freedesktop.DBus.Properties.Get org.freedesktop.Secret.Service Collections >/dev/null
started=$(headless_bus_name_pid org.freedesktop.secrets)
[[ -n $started && $started != "$keyring" ]] || fail "the bus did not start a keyring on demand"
grep -qzxF "HOME=$HOME" "/proc/$started/environ" || fail "the keyring the bus started has another HOME"

# As if its PID had been misread: the session must not signal it.
headless_pids+=("$1")
