#!/usr/bin/env bash
# The Debian package of an already built BUILD_DIR: `cpack -G DEB` makes it, it holds the program, the
# desktop entry and the hicolor icons and depends on the libraries the program links, the entry passes
# desktop-file-validate, and the program installed from it into a throw-away root starts in a private
# headless session and shows its splash (tests/package/installed-program.sh).
# usage: scripts/test-package.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
work=$build/package
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL [package]: $*" >&2
  exit 1
}
cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  fail "cpack -G DEB failed: $(tail -5 "$work/cpack.log")"
package=$(ls "$work"/*.deb)
echo "ok   - cpack -G DEB made $(basename "$package")"

id=com.corvanta.desktop
listed=$(dpkg-deb -c "$package" | awk '{print $NF}')
for file in ./usr/bin/corvanta ./usr/share/applications/$id.desktop ./usr/share/icons/hicolor/{32x32,128x128,256x256}/apps/$id.png; do
  grep -qxF "$file" <<<"$listed" || fail "the package lacks $file; it holds: $listed"
done
# The web process's half of the page channel, in the folder the program looks for it beside itself.
grep -qE '^\./usr/lib/([^/]+/)?corvanta/libcorvanta-web-extension\.so$' <<<"$listed" ||
  fail "the package lacks the web extension; it holds: $listed"
depends=$(dpkg-deb -f "$package" Depends)
[[ $depends == *libwebkit2gtk-4.1-0* && $depends == *libgtk-3-0* && $depends == *libsecret-1-0* ]] ||
  fail "the package's dependencies miss the program's libraries: $depends"
echo "ok   - the package holds the program, its web extension, the desktop entry and the icons, and depends on: $depends"

root=$work/root
dpkg-deb -x "$package" "$root"
entry=$root/usr/share/applications/$id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
for size in 32x32 128x128 256x256; do
  [[ $(identify -format '%wx%h' "$root/usr/share/icons/hicolor/$size/apps/$id.png") == "$size" ]] ||
    fail "the $size icon is not $size"
done
echo "ok   - desktop-file-validate passes; the icons have their sizes"

# Its own HTTPS test server holds the main page back, so that the splash shows.
tests/e2e/make-test-ca.sh "$work/tls"
tests/e2e/with-test-ca.sh "$work/tls/bundle.crt" bash tests/package/installed-program.sh "$root" "$work/tls" "$work"
