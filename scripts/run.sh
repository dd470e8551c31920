#!/usr/bin/env bash
# Installs what building and running need, builds corvanta and runs it.
#
#   bash scripts/run.sh                  the demonstration, unless build/ is configured for a service
#   bash scripts/run.sh --web-host HOST [--dev-host HOST] [--admin-host HOST]
#                                        builds build/ against that service (host or host:port; the values
#                                        stay in build/CMakeCache.txt, so later runs need no options)
#   bash scripts/run.sh --demo           the demonstration, also when build/ is configured for a service
#
# The demonstration serves the service's page as demo/pages shows it over HTTPS on loopback, with a
# throw-away CA trusted only inside a private mount namespace, to a build of the program pointed at it
# (build/demo). With a display (DISPLAY or WAYLAND_DISPLAY) the program runs in the person's own session
# until the tray menu's Quit or Ctrl-C. Without one it runs in a private headless session, which the
# script drives and reports on, with screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: bash scripts/run.sh [--demo | --web-host HOST [--dev-host HOST] [--admin-host HOST]]" >&2
  exit 2
}
hosts=() demo=false
while (($#)); do
  case $1 in
    --web-host | --dev-host | --admin-host)
      [[ $# -ge 2 && -n $2 ]] || usage
      name=${1#--}
      name=${name%-host}
      hosts+=("-DCORVANTA_${name^^}_HOST=$2")
      shift 2
      ;;
    --demo) demo=true && shift ;;
    *) usage ;;
  esac
done
$demo && ((${#hosts[@]})) && usage

display=false
[[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]] && display=true
if $display; then
  bash scripts/install-deps.sh build run
else
  bash scripts/install-deps.sh build run headless
fi

# configure BUILD_DIR CMAKE_ARGS...: a new build folder gets Ninja and only the program; an existing one
# keeps its generator and settings.
configure() {
  local build=$1
  shift
  local new=()
  [[ -f $build/CMakeCache.txt ]] ||
    new=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTA_BUILD_TESTS=OFF -DCORVANTA_BUILD_BENCHMARKS=OFF)
  cmake -S . -B "$build" "${new[@]}" "$@" >/dev/null
  cmake --build "$build" --target corvanta -j "$(nproc)"
}

# A headless run goes in a session of its own, so that Ctrl-C reaches only this script, which stops the
# run by the process id it wrote to OUT_DIR/run.pid; the run then cleans up its session.
# usage: run_apart OUT_DIR COMMAND...
run_apart() {
  local out=$1
  shift
  rm -f "$out/run.pid"
  setsid "$@" &
  local run=$! status=0 interrupted=false
  trap 'interrupted=true; kill -TERM "$(cat "$out/run.pid" 2>/dev/null || echo "$run")" 2>/dev/null || true' INT
  while kill -0 "$run" 2>/dev/null; do wait "$run" || status=$?; done
  trap - INT
  if $interrupted; then
    echo "interrupted"
    exit 130
  fi
  return "$status"
}

# build/ holds the service build; placeholder hosts (.example) configure no service.
configured_host=$(sed -n 's/^CORVANTA_WEB_HOST:[A-Z]*=//p' build/CMakeCache.txt 2>/dev/null || true)
if ((${#hosts[@]})) || { ! $demo && [[ -n $configured_host && ! ${configured_host%:*} =~ \.example$ ]]; }; then
  configure build "${hosts[@]}"
  program=$PWD/build/src/corvanta
  if $display; then
    echo "corvanta runs in your session against https://$(sed -n 's/^CORVANTA_WEB_HOST:[A-Z]*=//p' build/CMakeCache.txt)/;" \
      "stop it with the tray menu's Quit or Ctrl-C"
    trap 'echo "interrupted"; exit 130' INT
    "$program"
  else
    echo "no display: running corvanta in a private headless session"
    run_apart build bash scripts/run-headless.sh build
  fi
  exit
fi

# The demonstration: its own build folder, whose hosts are the demonstration server's.
out=build/demo
echo "no service configured: the demonstration (to run against your service:" \
  "bash scripts/run.sh --web-host HOST --dev-host HOST --admin-host HOST)"
configure "$out" -DCORVANTA_WEB_HOST=app.localhost:18443 -DCORVANTA_DEV_HOST=dev.localhost:18443 \
  -DCORVANTA_ADMIN_HOST=admin.localhost:18443
tests/e2e/make-test-ca.sh "$out/tls"
if $display; then
  tests/e2e/with-test-ca.sh --own-session "$out/tls/bundle.crt" bash demo/use.sh "$out" "$out/tls" "$out"
else
  echo "no display: running the demonstration in a private headless session"
  run_apart "$out" tests/e2e/with-test-ca.sh "$out/tls/bundle.crt" bash demo/show.sh "$out" "$out/tls" "$out"
fi
