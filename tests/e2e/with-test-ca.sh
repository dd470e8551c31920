#!/usr/bin/env bash
# Runs a command in a private mount namespace in which the test CA bundle stands in for the system's, so
# that the local test hosts' certificate is trusted there and nowhere else; the machine's trust store is
# not touched. By default also in a private network namespace: the test servers' fixed loopback ports
# belong to this run alone, so runs side by side never meet.
# With --own-session the command keeps the machine's network and the caller's own user id, so that it
# can use the caller's desktop session: its display, session bus and keyring.
# usage: tests/e2e/with-test-ca.sh [--own-session] BUNDLE COMMAND...
set -euo pipefail
own_session=false
if [[ ${1:-} == --own-session ]]; then
  own_session=true
  shift
fi
bundle=$1
shift

unshare=(unshare --mount --propagation private)
$own_session || unshare+=(--net)
back=()
if [[ $(id -u) -ne 0 ]]; then
  # Without root, a user namespace gives the namespaces their rights. As its root the caller would be
  # refused by the session bus, which checks the caller's id: a second one inside maps the ids back.
  unshare+=(--map-root-user)
  $own_session && back=(unshare --user --map-user="$(id -u)" --map-group="$(id -g)")
fi

# One line on why the namespaces cannot be made here, and how to allow them.
why_not() {
  if [[ $(id -u) -eq 0 ]]; then
    echo "this root may not make namespaces (a container without CAP_SYS_ADMIN?): run it where it may"
    return
  fi
  local fix=""
  setting() { cat "/proc/sys/$1" 2>/dev/null || true; }
  if [[ $(setting kernel/unprivileged_userns_clone) == 0 ]]; then
    fix="sudo sysctl -w kernel.unprivileged_userns_clone=1"
  elif [[ $(setting kernel/apparmor_restrict_unprivileged_userns) == 1 ]]; then
    fix="sudo sysctl -w kernel.apparmor_restrict_unprivileged_userns=0"
  elif [[ $(setting user/max_user_namespaces) == 0 ]]; then
    fix="sudo sysctl -w user.max_user_namespaces=15000"
  fi
  echo "unprivileged user namespaces are not allowed here: ${fix:+allow them with '$fix', or }run it as root"
}
if ! "${unshare[@]}" true 2>/dev/null; then
  echo "cannot make the private mount namespace in which alone the test CA is trusted: $(why_not)" >&2
  exit 1
fi

exec "${unshare[@]}" bash -c '
  set -e
  [[ $1 == true ]] || ip link set lo up
  mount --bind "$2" /etc/ssl/certs/ca-certificates.crt
  shift 2
  exec "$@"' _ "$own_session" "$bundle" "${back[@]}" "$@"
