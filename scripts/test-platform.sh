#!/usr/bin/env bash
# Runs the tests labelled "platform" (real secret service, D-Bus notifications, X display) in a private
# headless session: its own session bus, HOME and XDG folders, an unlocked gnome-keyring, Xvfb and dunst.
# No tray host: each tray test starts and stops the system trays it needs.
# usage: scripts/test-platform.sh BUILD_DIR
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
source "$(dirname "${BASH_SOURCE[0]}")/headless-session.sh"
headless_enter "$0" "$@"

build_dir=$(realpath "$1")
headless_private_home
headless_start_keyring
headless_start_xvfb
headless_start_notifications
# One test at a time: a test owns the session bus's tray hosts while it runs.
ctest --test-dir "$build_dir" -L platform --output-on-failure
