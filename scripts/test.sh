#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit tests in a normal and in a sanitizer
# build, the platform tests in a private headless desktop session, the page-script tests in Node,
# the end-to-end tests of the program, the demonstration that scripts/run.sh shows without a display,
# the Debian package with the program installed from it, and the Windows credential store under wine.
# Benchmarks are built, not run (scripts/bench.sh runs them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

# step NAME: starts a step; each step's elapsed seconds are printed when it ends and, all together, when
# the run ends (also when a step fails), so that a slow run shows where its time went.
step_name='' step_start=0 timings=()
step_end() {
  [[ -n $step_name ]] || return 0
  timings+=("$(printf '%5ds  %s' $((SECONDS - step_start)) "$step_name")")
  printf -- '-- %s: %ds\n' "$step_name" $((SECONDS - step_start))
  step_name=''
}
step() {
  step_end
  step_name=$* step_start=$SECONDS
  printf '\n== %s ==\n' "$*"
}
step_summary() {
  step_end
  printf '\n== time per step ==\n'
  printf '%s\n' "${timings[@]}"
  printf '%5ds  total\n' "$SECONDS"
}
trap step_summary EXIT

step "dependencies"
bash scripts/install-deps.sh

werror=OFF
[[ ${CI:-} == true ]] && werror=ON

# The test build's service origins are local ".localhost" hosts, so that the end-to-end tests run the
# very program this build makes.
step "build"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTA_WARNINGS_AS_ERRORS=$werror \
  -DCORVANTA_WEB_HOST=app.localhost:18443 -DCORVANTA_DEV_HOST=dev.localhost:18443 \
  -DCORVANTA_ADMIN_HOST=admin.localhost:18443 >/dev/null
cmake --build build-test -j "$jobs"

step "unit tests"
ctest --test-dir build-test -j "$jobs" --output-on-failure -LE platform

step "build with sanitizers"
# Only what its unit tests need: the platform tests and the program run from the test build.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANTA_SANITIZE=ON \
  -DCORVANTA_BUILD_BENCHMARKS=OFF -DCORVANTA_BUILD_PLATFORM_TESTS=OFF -DCORVANTA_BUILD_PROGRAM=OFF \
  -DCORVANTA_WARNINGS_AS_ERRORS=$werror >/dev/null
cmake --build build-asan -j "$jobs"

step "unit tests with sanitizers"
ctest --test-dir build-asan -j "$jobs" --output-on-failure -LE platform

if [[ -x scripts/test-platform.sh ]]; then
  step "platform tests (private headless session)"
  scripts/test-platform.sh build-test
fi
if [[ -x scripts/test-js.sh ]]; then
  step "page-script tests"
  scripts/test-js.sh
fi
if [[ -x scripts/test-e2e.sh ]]; then
  step "end-to-end tests"
  scripts/test-e2e.sh build-test
fi
step "demonstration (private headless session)"
tests/e2e/make-test-ca.sh build-test/demo/tls
tests/e2e/with-test-ca.sh build-test/demo/tls/bundle.crt bash demo/show.sh build-test build-test/demo/tls build-test/demo
step "Debian package"
scripts/test-package.sh build-test
if [[ -x scripts/test-windows.sh ]]; then
  step "Windows credential store under wine"
  scripts/test-windows.sh
fi
step_summary
trap - EXIT
printf '\n== all tests passed ==\n'
