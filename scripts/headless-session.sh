# Sourced helper: a private headless desktop session for tests that need a session bus, a secret
# service, an X display or a notification server. Nothing of the machine's own session is used.
#
#   source scripts/headless-session.sh
#   headless_enter "$0" "$@"        # re-runs the calling script inside its own session bus (outermost)
#   headless_private_home           # private HOME and XDG folders, removed on exit
#   headless_start_keyring          # gnome-keyring, unlocked (before Xvfb: a prompt then fails fast)
#   headless_start_xvfb             # Xvfb, exports DISPLAY
#   headless_start_weston           # weston's headless compositor, exports WAYLAND_DISPLAY (no DISPLAY)
#   headless_start_notifications    # dunst, waits until it owns org.freedesktop.Notifications
#   headless_start_tray_host        # trayer, a system tray that embeds status icons
#   headless_start_sni_host         # tests/tray-host: a StatusNotifierItem host (the watcher); its PID in
#                                   # headless_sni_host_pid, so that a test can stop it and start it again;
#                                   # arguments go to its serve command (--without-host)
#
# On exit every process of the session is stopped: those started here, the services that the bus started
# on demand and daemons started again from inside; then the private folders are removed. Only processes
# that carry the session's mark in their environment are signalled.
#
# The session's own daemons write their logs to the private folder, or, with HEADLESS_LOG_DIR set (an
# absolute path), to that folder, where they stay; then what the bus and the services it starts write
# goes to HEADLESS_LOG_DIR/session-bus.log instead of the calling script's output.

HEADLESS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/headless" && pwd)
headless_pids=()
headless_home=""
headless_logs=""

# The bus must be the outermost layer: a keyring that sees a display would put up an unlock prompt.
# The marker is dropped at once, so that a script run from inside can enter a session of its own.
# CORVANTA_HEADLESS_SESSION marks every process of the session, the bus and what it starts included.
# Without XDG_RUNTIME_DIR the bus makes no service folder in the machine's own runtime folder.
headless_enter() {
  if [[ ${CORVANTA_HEADLESS_INNER:-} != 1 ]]; then
    # The script's own output waits on descriptors 8 and 9 while the bus starts with the log as its own.
    if [[ -n ${HEADLESS_LOG_DIR:-} ]]; then
      mkdir -p "$HEADLESS_LOG_DIR"
      exec 8>&1 9>&2 >"$HEADLESS_LOG_DIR/session-bus.log" 2>&1
    fi
    exec env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR CORVANTA_HEADLESS_INNER=1 \
      CORVANTA_HEADLESS_SESSION="$(cat /proc/sys/kernel/random/uuid)" dbus-run-session -- bash "$@"
  fi
  unset CORVANTA_HEADLESS_INNER
  [[ -z ${HEADLESS_LOG_DIR:-} ]] || exec 1>&8 2>&9 8>&- 9>&-
  trap headless_cleanup EXIT
  # Turned into an exit, so that the cleanup runs also when the script is stopped.
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# True for a process of this session. A PID that was misread, or that another process took over after
# ours ended, does not carry the mark.
headless_started_here() {
  [[ $1 =~ ^[0-9]+$ ]] && (($1 > 1 && $1 != $$)) || return 1
  { tr '\0' '\n' <"/proc/$1/environ"; } 2>/dev/null | grep -qxF "CORVANTA_HEADLESS_SESSION=$CORVANTA_HEADLESS_SESSION"
}

# The PIDs of the clients of the session bus: services it started on demand, daemons started again.
headless_bus_client_pids() {
  local name
  for name in $(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.ListNames 2>/dev/null | grep -o "':[0-9.]*'" | tr -d "'"); do
    headless_bus_name_pid "$name"
  done
}

headless_cleanup() {
  local pid ours=()
  for pid in "${headless_pids[@]}" $(headless_bus_client_pids); do
    headless_started_here "$pid" && ours+=("$pid")
  done
  for pid in "${ours[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${ours[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || continue 2; sleep 0.02; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  [[ -n $headless_home ]] && rm -rf "$headless_home"
  headless_pids=()
  headless_home=""
}

headless_private_home() {
  headless_home=$(mktemp -d "${TMPDIR:-/tmp}/corvanta-headless.XXXXXX")
  chmod 700 "$headless_home"
  headless_logs=${HEADLESS_LOG_DIR:-$headless_home}
  export HOME=$headless_home XDG_DATA_HOME=$headless_home/data XDG_CONFIG_HOME=$headless_home/config \
    XDG_CACHE_HOME=$headless_home/cache XDG_RUNTIME_DIR=$headless_home/run
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
  # Services that the bus starts on demand (a keyring, a portal) would otherwise get the environment the
  # bus started with, and write to the machine's own home.
  headless_bus_environment HOME XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR NO_AT_BRIDGE \
    GSETTINGS_BACKEND
}

# Hands the named variables, with their current values, to what the session bus starts from now on.
headless_bus_environment() {
  local name value entries=()
  for name in "$@"; do
    value=${!name}
    value=${value//\\/\\\\}
    value=${value//\'/\\\'}
    entries+=("'$name': '$value'")
  done
  local IFS=,
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.UpdateActivationEnvironment "{${entries[*]}}" >/dev/null
}

# The PID of the process that owns a name on the session bus; the reply reads "(uint32 1234,)".
headless_bus_name_pid() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null | sed -n 's/^(uint32 \([0-9]\+\),)$/\1/p'
}

headless_wait_for_bus_name() {
  for _ in $(seq 200); do
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
      -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true && return 0
    sleep 0.05
  done
  echo "headless session: nothing took the bus name $1" >&2
  return 1
}

# gnome-keyring with a login collection that is created and unlocked with a throw-away password, which
# stays in the environment for tests that start the keyring again.
headless_start_keyring() {
  export CORVANTA_HEADLESS_KEYRING_PASSWORD=corvanta-test-keyring
  eval "$(printf %s "$CORVANTA_HEADLESS_KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  headless_wait_for_bus_name org.freedesktop.secrets || return 1
  # The daemon forks away from us; its PID comes from the bus.
  headless_pids+=("$(headless_bus_name_pid org.freedesktop.secrets)")
}

headless_start_xvfb() {
  local displayno=$headless_home/displayno
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$displayno" 2>"$headless_logs/xvfb.log" &
  headless_pids+=($!)
  for _ in $(seq 200); do [[ -s $displayno ]] && break; sleep 0.05; done
  [[ -s $displayno ]] || { echo "headless session: Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(cat "$displayno")
}

# dunst, started by hand: bus activation would start it without DISPLAY.
headless_start_notifications() {
  dunst -config "$HEADLESS_DIR/dunstrc" 2>"$headless_logs/dunst.log" &
  headless_pids+=($!)
  headless_wait_for_bus_name org.freedesktop.Notifications
}

# The test StatusNotifierItem host: owns org.kde.StatusNotifierWatcher; tests/tray-host/tray_host.py
# tells how to drive it.
headless_start_sni_host() {
  local out=$headless_home/sni-host.out
  : >"$out"
  "$HEADLESS_DIR/../../tests/tray-host/tray_host.py" serve "$@" >"$out" 2>>"$headless_logs/sni-host.log" &
  headless_sni_host_pid=$!
  headless_pids+=($!)
  for _ in $(seq 200); do grep -q ready "$out" && return 0; sleep 0.05; done
  echo "headless session: the tray host did not take org.kde.StatusNotifierWatcher" >&2
  return 1
}

# A system tray for status icons. Click an embedded icon by its X window, not by geometry, which is
# 1x1 right after embedding: xdotool mousemove --window XID 4 4 click 1.
headless_start_tray_host() {
  trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true --expand false \
    >"$headless_logs/trayer.log" 2>&1 &
  headless_pids+=($!)
  for _ in $(seq 200); do
    xwininfo -root -tree 2>/dev/null | grep -qi '"panel"' && return 0
    sleep 0.05
  done
  echo "headless session: trayer did not map its panel" >&2
  return 1
}

# A Wayland session: weston's headless backend, with no X display beside it, so GTK (and the web
# processes) speak Wayland. The backend has no input seat: GTK then logs Gdk-CRITICAL lines about
# gdk_seat_get_keyboard, which come from the missing seat.
# Extra arguments go to weston (e.g. --use-pixman --debug, for screenshots with weston-screenshooter).
headless_start_weston() {
  local socket=corvanta-wayland-$$
  weston --backend=headless-backend.so --socket="$socket" --width=1280 --height=800 --idle-time=0 "$@" \
    >"$headless_logs/weston.log" 2>&1 &
  headless_pids+=($!)
  for _ in $(seq 200); do [[ -S $XDG_RUNTIME_DIR/$socket ]] && break; sleep 0.05; done
  [[ -S $XDG_RUNTIME_DIR/$socket ]] || { echo "headless session: weston did not start" >&2; return 1; }
  unset DISPLAY
  export WAYLAND_DISPLAY=$socket GDK_BACKEND=wayland
}
