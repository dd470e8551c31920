#!/usr/bin/env bash
# Configures and builds, in BUILD_DIR, the Release variant of the program and of the bench programs whose
# service origin is the local test host of tests/e2e/server.py.
# usage: bench/gtk/build.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTA_BUILD_TESTS=OFF \
  -DCORVANTA_WEB_HOST=app.localhost:18443 -DCORVANTA_DEV_HOST=dev.localhost:18443 \
  -DCORVANTA_ADMIN_HOST=admin.localhost:18443 >/dev/null
cmake --build "$1" --target corvanta gtk_startup_probe bare_webview -j "$(nproc)"
