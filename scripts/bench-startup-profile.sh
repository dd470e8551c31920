#!/usr/bin/env bash
# The start-up profile of the program against the bare GTK + WebKitGTK program (bench/gtk/): the
# medians of their milestones from exec to the hand-over, and what the program's UI thread runs before
# the splash page's first paint (with perf, when installed). bench/README.md explains the milestones.
# Builds the Release variant of scripts/bench-e2e.sh (in BUILD_DIR-bench-e2e). What the session's own daemons
# and bus write goes to logs in its work folder.
# usage: scripts/bench-startup-profile.sh BUILD_DIR [SESSION=x11] [RUNS=5]   SESSION: x11 or wayland
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: $0 BUILD_DIR [x11|wayland] [RUNS]" >&2; exit 2; }
cd "$(dirname "$0")/.."
build=$(realpath -m "$1")-bench-e2e
session=${2:-x11} runs=${3:-5}

bash scripts/install-deps.sh build run headless test profile
bash bench/gtk/build.sh "$build"
work=$build/startup-profile/$session
rm -rf "$work"
mkdir -p "$work"
tests/e2e/make-test-ca.sh "$work/tls"
HEADLESS_LOG_DIR=$work/logs tests/e2e/with-test-ca.sh "$work/tls/bundle.crt" \
  bash bench/gtk/startup_profile.sh "$build" "$work/tls" "$work/runs" "$session" "$runs"
