#!/usr/bin/env bash
# End-to-end tests of the program. Builds a test variant of corvanta from the same sources whose service
# origins are local ".localhost" hosts, makes a throw-away test CA, and runs each scenario as a process of
# its own in a private mount namespace in which that CA is trusted; the machine's trust store is not
# touched.
# usage: scripts/test-e2e.sh BUILD_DIR [SCENARIO...]   (the test variant is built in BUILD_DIR-e2e)
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: $0 BUILD_DIR [SCENARIO...]" >&2; exit 2; }
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "$1")-e2e
scenarios=(splash api foreign-top notify tray)
[[ $# -gt 1 ]] && scenarios=("${@:2}")

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANTA_BUILD_TESTS=OFF -DCORVANTA_BUILD_BENCHMARKS=OFF \
  -DCORVANTA_WEB_HOST=app.localhost:18443 -DCORVANTA_DEV_HOST=dev.localhost:18443 \
  -DCORVANTA_ADMIN_HOST=admin.localhost:18443 >/dev/null
cmake --build "$build" --target corvanta -j "$(nproc)"
cc -O2 -Wall -o "$build/send-close-request" tests/e2e/send_close_request.c -lX11

work=$build/e2e
rm -rf "$work"
mkdir -p "$work/tls"
tls=$work/tls
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=corvanta e2e test CA" -keyout "$tls/ca.key" \
  -out "$tls/ca.pem" -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=app.localhost" -keyout "$tls/leaf.key" -out "$tls/leaf.csr" 2>/dev/null
printf '%s\n' "subjectAltName=DNS:app.localhost,DNS:admin.localhost,DNS:dev.localhost,DNS:foreign.localhost" \
  "basicConstraints=CA:FALSE" "extendedKeyUsage=serverAuth" >"$tls/leaf.ext"
openssl x509 -req -in "$tls/leaf.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial -days 2 \
  -extfile "$tls/leaf.ext" -out "$tls/leaf.pem" 2>/dev/null
cat /etc/ssl/certs/ca-certificates.crt "$tls/ca.pem" >"$tls/bundle.crt"

# Without root, a user namespace gives the mount namespace its rights.
unshare=(unshare --mount --propagation private)
[[ $(id -u) -eq 0 ]] || unshare+=(--map-root-user)

passed=0 failed=0
for scenario in "${scenarios[@]}"; do
  mkdir -p "$work/$scenario"
  if timeout 120 "${unshare[@]}" bash -c 'mount --bind "$1" /etc/ssl/certs/ca-certificates.crt && shift && exec bash "$@"' \
    _ "$tls/bundle.crt" tests/e2e/scenario.sh "$build" "$tls" "$work/$scenario" "$scenario" \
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
