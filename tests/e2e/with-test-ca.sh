#!/usr/bin/env bash
# Runs a command in a private mount namespace in which the test CA bundle stands in for the system's.
# usage: tests/e2e/with-test-ca.sh BUNDLE COMMAND...
set -euo pipefail
unshare=(unshare --mount --propagation private)
# Without root, a user namespace gives the mount namespace its rights.
[[ $(id -u) -eq 0 ]] || unshare+=(--map-root-user)
exec "${unshare[@]}" bash -c 'mount --bind "$1" /etc/ssl/certs/ca-certificates.crt && shift && exec "$@"' _ "$@"
