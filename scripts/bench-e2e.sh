#!/usr/bin/env bash
# The program measured side by side with a bare GTK + WebKitGTK program: exec -> splash page loaded,
# exec -> main window shown with the service page loaded, page-call round trip, UI-process peak RSS,
# the whole process tree's peak PSS, and the stripped program's size. Builds a Release variant whose
# service origin is a local test host (in BUILD_DIR-bench-e2e).
# usage: scripts/bench-e2e.sh BUILD_DIR [ROUNDS=9]
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: $0 BUILD_DIR [ROUNDS]" >&2; exit 2; }
cd "$(dirname "$0")/.."
build=$(realpath -m "$1")-bench-e2e
rounds=${2:-9}

bash scripts/install-deps.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTA_BUILD_TESTS=OFF \
  -DCORVANTA_WEB_HOST=app.localhost:18443 -DCORVANTA_DEV_HOST=dev.localhost:18443 \
  -DCORVANTA_ADMIN_HOST=admin.localhost:18443 >/dev/null
cmake --build "$build" --target corvanta gtk_startup_probe bare_webview -j "$(nproc)"

work=$build/bench-e2e
rm -rf "$work"
mkdir -p "$work"
tests/e2e/make-test-ca.sh "$work/tls"
tests/e2e/with-test-ca.sh "$work/tls/bundle.crt" bash bench/gtk/rounds.sh "$build" "$work/tls" "$work" "$rounds"

strip -o "$work/corvanta.stripped" "$build/src/corvanta"
size=$(stat -c %s "$work/corvanta.stripped")
awk -v s="$size" 'BEGIN { printf "stripped corvanta:           %.2f MB (%d bytes; limit 3 MB)\n", s / 1e6, s }'
