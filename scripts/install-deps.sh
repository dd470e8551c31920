#!/usr/bin/env bash
# Installs every Debian package that building, running and testing corvanta needs.
# Idempotent: prints nothing and changes nothing when everything is present.
# usage: scripts/install-deps.sh [profile]
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config ninja-build
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libbrotli-dev nlohmann-json3-dev libicu-dev libpng-dev zlib1g-dev libssl-dev
  libglib2.0-dev libgtk-3-dev libwebkit2gtk-4.1-dev libsecret-1-dev libdbusmenu-glib-dev
  # artwork and page-script tests
  imagemagick nodejs npm
  # headless desktop for the end-to-end tests
  xvfb xauth dbus libglib2.0-bin libgl1-mesa-dri fonts-dejavu-core gnome-keyring
  dunst trayer xdotool x11-utils python3 python3-gi openssl util-linux iproute2 openbox weston
  # the headless run: a compositor and a root colour, as on a desktop
  xcompmgr hsetroot
  # the Windows credential store, cross-built and run under wine
  g++-mingw-w64-x86-64 wine wine64
)
# With "profile": perf, for scripts/bench-startup-profile.sh.
[[ ${1:-} == profile ]] && packages+=(linux-perf)

missing=()
for p in "${packages[@]}"; do
  # node may come from outside Debian; a working node and npm are enough.
  if [[ $p == nodejs || $p == npm ]] && command -v node >/dev/null && command -v npm >/dev/null; then
    continue
  fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
