#!/usr/bin/env bash
# Runs a command with a session bus, HOME and unlocked gnome-keyring of its own, so that what the
# command does to the keyring (such as locking it) reaches no other test.
# usage: with-private-keyring.sh COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/headless-session.sh"
headless_enter "$0" "$@"
headless_private_home
headless_start_keyring
"$@"
