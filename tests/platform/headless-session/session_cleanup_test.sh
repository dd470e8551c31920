#!/usr/bin/env bash
# Runs a headless session (session_probe.sh) and checks what it leaves: no process of it running, nothing
# written to the home and folders it started with, and a process it did not start not signalled.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/corvanta-session-test.XXXXXX")
bystander=""
finish() {
  [[ -n $bystander ]] && kill "$bystander" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# They stand for the machine's own home and folders.
outside=$work/outside
mkdir -p "$outside/home" "$outside/data" "$outside/config" "$outside/cache"
mkdir -m 700 "$outside/run"

# Not of the session; the probe hands its PID to the session as if it were one of its own.
sleep 600 &
bystander=$!

# Inherited by every process of the session, through the bus's environment by those it starts.
mark="CORVANTA_SESSION_TEST_MARK=$$.$RANDOM"
env HOME="$outside/home" XDG_DATA_HOME="$outside/data" XDG_CONFIG_HOME="$outside/config" \
  XDG_CACHE_HOME="$outside/cache" XDG_RUNTIME_DIR="$outside/run" "$mark" \
  bash "$here/session_probe.sh" "$bystander" || fail "the session did not run through"

# dbus-run-session signals its bus as it ends, without waiting for it: the bus may take a moment.
session_processes() { grep -lzxF "$mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true; }
for _ in $(seq 50); do
  left=$(session_processes)
  [[ -n $left ]] || break
  sleep 0.1
done
for pid in $left; do
  echo "left running: $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
done
[[ -z $left ]] || fail "processes of the session are still running"

written=$(find "$outside" -mindepth 2)
[[ -z $written ]] || fail "written outside the private home: $written"

kill -0 "$bystander" 2>/dev/null || fail "a process that the session did not start was stopped"
echo "1 passed, 0 failed"
