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

# Both builds keep line tables only (-g1): all a failing test's backtrace or a sanitizer's report needs,
# where full debug info made up a third of the compile time.
#
# The test build's service origins are local ".localhost" hosts, so that the end-to-end tests run the
# very program this build makes.
step "build"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCORVANTA_WARNINGS_AS_ERRORS=$werror -DCORVANTA_WEB_HOST=app.localhost:18443 -DCORVANTA_DEV_HOST=dev.localhost:18443 \
  -DCORVANTA_ADMIN_HOST=admin.localhost:18443 >/dev/null
cmake --build build-test -j "$jobs"

# The sanitizer build runs at the lowest priority beside the test build's tests, which mostly wait on
# their sessions: the tests take the processors whenever they need them. It builds only what its unit
# tests need (the platform tests and the program run from the test build). In a process group of its own,
# so that a failing run stops it.
step "build with sanitizers (in the background)"
mkdir -p build-asan
setsid bash -c 'cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DCORVANTA_SANITIZE=ON -DCORVANTA_BUILD_BENCHMARKS=OFF -DCORVANTA_BUILD_PLATFORM_TESTS=OFF \
    -DCORVANTA_BUILD_PROGRAM=OFF -DCORVANTA_WARNINGS_AS_ERRORS=$1 >/dev/null &&
  exec nice -n 19 cmake --build build-asan -j "$2"' - "$werror" "$jobs" >build-asan/build.log 2>&1 &
sanitizer_build=$!
stop_sanitizer_build() { kill -- -"$sanitizer_build" 2>/dev/null || true; }
trap 'stop_sanitizer_build; step_summary' EXIT

step "unit tests"
ctest --test-dir build-test -j "$jobs" --output-on-failure -LE platform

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
step "build with sanitizers (the rest of it)"
if ! wait "$sanitizer_build"; then
  tail -n 40 build-asan/build.log
  echo "the sanitizer build failed; its log: build-asan/build.log" >&2
  exit 1
fi
step "unit tests with sanitizers"
ctest --test-dir build-asan -j "$jobs" --output-on-failure -LE platform

step_summary
trap - EXIT
printf '\n== all tests passed ==\n'
