#!/usr/bin/env bash
# Installs the Debian packages that corvanta needs, by set:
#   build     compiling the program
#   run       running it: the demonstration's HTTPS server and the private namespace for its test CA
#   headless  running it without a display: a private session with Xvfb, a keyring, a notification
#             server, a tray, a compositor, and screenshots
#   test      what the tests add: test and benchmark libraries, node, weston, openbox, the tray-host
#             helper, packaging checks, and the Windows credential store under wine
#   profile   perf, for scripts/bench-startup-profile.sh
# usage: scripts/install-deps.sh [SET...]     (no SET: all of them but profile)
# Says in one line when everything is present; otherwise installs what is missing with apt's own output.
set -euo pipefail

declare -A sets=(
  [build]="build-essential cmake pkg-config ninja-build
    libbrotli-dev nlohmann-json3-dev libicu-dev libpng-dev zlib1g-dev libssl-dev
    libglib2.0-dev libgtk-3-dev libwebkit2gtk-4.1-dev libsecret-1-dev libdbusmenu-glib-dev"
  [run]="python3 openssl util-linux"
  [headless]="xvfb xauth dbus libglib2.0-bin libgl1-mesa-dri fonts-dejavu-core gnome-keyring
    dunst trayer xdotool x11-utils imagemagick xcompmgr hsetroot iproute2"
  [test]="libgtest-dev libgmock-dev googletest libbenchmark-dev nodejs npm python3-gi openbox weston
    desktop-file-utils g++-mingw-w64-x86-64 wine wine64"
  [profile]="linux-perf"
)
chosen=("$@")
[[ $# -gt 0 ]] || chosen=(build run headless test)

packages=() words=()
for set in "${chosen[@]}"; do
  [[ -n ${sets[$set]:-} ]] || { echo "usage: $0 [build|run|headless|test|profile]..." >&2; exit 2; }
  read -ra listed <<<"${sets[$set]//$'\n'/ }"
  packages+=("${listed[@]}")
  word=${set/headless/run}
  [[ " ${words[*]} " == *" $word "* ]] || words+=("$word")
done
# "build", "build and run", "build, run and test"
what=${words[-1]}
((${#words[@]} < 2)) || what="$(sed 's/ /, /g' <<<"${words[*]:0:${#words[@]}-1}") and $what"

# One query for all of them; a package dpkg has never heard of is missing too.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$NF == "installed" {print $1}' || true)
missing=()
for p in "${packages[@]}"; do
  # node may come from outside Debian; a working node and npm are enough.
  if [[ $p == nodejs || $p == npm ]] && command -v node >/dev/null && command -v npm >/dev/null; then
    continue
  fi
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  echo "all $what dependencies present"
  exit 0
fi

echo "installing the missing $what dependencies: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
apt_get=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 -o Dpkg::Use-Pty=0)
# apt's errors reach the terminal as they come; of its progress only the "Setting up" lines.
status=0
"${apt_get[@]}" update -qq || status=$?
if [[ $status -eq 0 ]]; then
  "${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}" | { grep -E '^Setting up' || true; }
  status=${PIPESTATUS[0]}
fi
if [[ $status -ne 0 ]]; then
  echo "apt-get could not install the missing $what dependencies (exit code $status; its errors are above)" >&2
  exit "$status"
fi
