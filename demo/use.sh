#!/usr/bin/env bash
# The demonstration in the person's own desktop session: serves demo/pages over HTTPS on loopback and runs
# the program of BUILD_DIR (built with the demonstration's .localhost hosts) against it, until the tray
# menu's Quit or Ctrl-C. The test CA must be trusted: run it inside tests/e2e/with-test-ca.sh
# --own-session.
# usage: demo/use.sh BUILD_DIR TLS_DIR OUT_DIR     (the pages' reports and the server's log in OUT_DIR)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/server.sh"
build=$1 tls=$2 out=$3
mkdir -p "$out/reports" "$out/logs"
demo_hosts "$build"

program=""
stop() {
  [[ -z $program ]] || kill "$program" 2>/dev/null || true
  kill "$demo_server_pid" 2>/dev/null || true
}
trap stop EXIT
demo_serve "$tls" "$out/reports" "$out/logs"
echo "the demonstration page is served from demo/pages on https://$demo_web_host/ (administration page:" \
  "https://$demo_admin_host/admin)"
echo "corvanta runs in your session: its splash, then the page, and its icon in the tray; stop it with the" \
  "tray menu's Quit or Ctrl-C"
# In the background, so that Ctrl-C reaches this script, which then stops the program.
"$build/src/corvanta" &
program=$!
trap 'echo "interrupted"; exit 130' INT
status=0
wait "$program" || status=$?
program=""
echo "corvanta ended with exit code $status"
exit "$status"
