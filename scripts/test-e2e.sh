#!/usr/bin/env bash
# End-to-end tests of the program. Builds a test variant of corvanta from the same sources whose service
# origins are local ".localhost" hosts, makes a throw-away test CA, and runs each scenario as a process of
# its own in a private mount namespace in which that CA is trusted; the machine's trust store is not
# touched.
# usage: scripts/test-e2e.sh BUILD_DIR [SCENARIO...]
# A BUILD_DIR configured with those hosts is used as it is; otherwise the test variant is built in
# BUILD_DIR-e2e.
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: $0 BUILD_DIR [SCENARIO...]" >&2; exit 2; }
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "$1")
e2e_hosts=(-DCORVANTA_WEB_HOST=app.localhost:18443 -DCORVANTA_DEV_HOST=dev.localhost:18443
  -DCORVANTA_ADMIN_HOST=admin.localhost:18443)
if ! grep -qx 'CORVANTA_WEB_HOST:STRING=app.localhost:18443' "$build/CMakeCache.txt" 2>/dev/null; then
  build=$build-e2e
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANTA_BUILD_TESTS=OFF -DCORVANTA_BUILD_BENCHMARKS=OFF "${e2e_hosts[@]}" >/dev/null
fi
scenarios=(splash api foreign-top notify tray tray-sni no-tray late-tray window-manager web-process web-process-hidden
  wayland keyring)
[[ $# -gt 1 ]] && scenarios=("${@:2}")

cmake --build "$build" --target corvanta -j "$(nproc)"
cc -O2 -Wall -o "$build/send-close-request" tests/e2e/send_close_request.c -lX11

work=$build/e2e
rm -rf "$work"
tls=$work/tls
tests/e2e/make-test-ca.sh "$tls"

passed=0 failed=0
for scenario in "${scenarios[@]}"; do
  mkdir -p "$work/$scenario"
  if timeout 120 tests/e2e/with-test-ca.sh "$tls/bundle.crt" \
    bash tests/e2e/scenario.sh "$build" "$tls" "$work/$scenario" "$scenario" \
    >"$work/$scenario/output.log" 2>&1; then
    passed=$((passed + 1))
    echo "ok   - $scenario"
  else
    failed=$((failed + 1))
    echo "FAIL - $scenario (log: $work/$scenario/output.log)"
    grep -E '^FAIL|^---|^\[' "$work/$scenario/output.log" | tail -25 || true
  fi
done
echo "end-to-end: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
