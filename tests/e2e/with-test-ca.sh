#!/usr/bin/env bash
# Runs a command in private mount and network namespaces: the test CA bundle stands in for the system's,
# and the test servers' fixed loopback ports belong to this run alone, so runs side by side never meet.
# usage: tests/e2e/with-test-ca.sh BUNDLE COMMAND...
set -euo pipefail
unshare=(unshare --mount --net --propagation private)
# Without root, a user namespace gives the namespaces their rights.
[[ $(id -u) -eq 0 ]] || unshare+=(--map-root-user)
exec "${unshare[@]}" bash -c \
  'ip link set lo up && mount --bind "$1" /etc/ssl/certs/ca-certificates.crt && shift && exec "$@"' _ "$@"
