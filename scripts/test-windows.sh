#!/usr/bin/env bash
# Cross-builds the Windows credential store, the credential-store client and their tests with
# mingw-w64, and runs the tests under wine in one prefix kept in the build tree.
# Usage: scripts/test-windows.sh [build-dir]   (default: build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build-windows}")

werror=OFF
[[ ${CI:-} == true ]] && werror=ON

cmake -S tests/windows -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Debug -DCORVANTA_WARNINGS_AS_ERRORS=$werror -DCORVANTA_WINEPREFIX="$build/wineprefix" >/dev/null
cmake --build "$build" -j "$(nproc)"

# Console programs only: no display, and no Mono or Gecko offered while the prefix is created.
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# The server and the first wine process (which creates or updates the prefix) must not hold ctest's
# output pipes open, or ctest waits for them forever.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine cmd /c exit </dev/null >/dev/null 2>&1

ctest --test-dir "$build" --output-on-failure
