#!/usr/bin/env bash
# Builds the Debian package of Tarn, tarn_VERSION_amd64.deb, in the folder
# given (build-package/ by default), and prints its path as the last line:
#
#   scripts/package.sh [OUT_DIR]
#   sudo apt install ./build-package/tarn_*.deb
#
# The build takes Debian's own flags (dpkg-buildflags) and installs under
# /usr: the programs in /usr/bin, the images in /usr/share/tarn, the window
# module in /usr/lib/<triplet>/tarn, the desktop entry, its icons and the
# Intel HEX type, the man pages, the copyright and the changelog. The
# package's dependencies come from dpkg-shlibdeps; lintian checks it, and
# an error there fails the script.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-$here/build-package}" && cd "${1:-$here/build-package}" && pwd)"
"$here/scripts/setup.sh" dpkg-dev lintian

build="$out/build"
stage="$out/stage"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DTARN_WERROR="${TARN_WERROR:-OFF}" >/dev/null
ninja -C "$build" tarn tarn_windows forth_image forth2012 editor_core tarn5100 tarn_keys >/dev/null
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" >/dev/null

version="$(sed -n 's/^project(tarn VERSION \([^ ]*\).*/\1/p' "$here/CMakeLists.txt")"
doc="$stage/usr/share/doc/tarn"
mkdir -p "$doc"
install -m 0644 "$here/install/debian/copyright" "$doc/copyright"
sed "s/@VERSION@/$version/" "$here/install/debian/changelog.in" | gzip -9n >"$doc/changelog.gz"
# Man pages compressed, programs without their debugging information.
find "$stage/usr/share/man" -type f -name '*.1' -exec gzip -9n {} +
while IFS= read -r -d '' f; do
  if [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ]; then
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$f"
  fi
done < <(find "$stage/usr" -type f -print0)
find "$stage" -type d -exec chmod 0755 {} +

# The dependencies, from the libraries the programs and the module use.
work="$out/shlibs"
rm -rf "$work"
mkdir -p "$work/debian"
printf 'Source: tarn\n\nPackage: tarn\nArchitecture: amd64\n' >"$work/debian/control"
mapfile -t elves < <(find "$stage/usr" -type f \( -path '*/bin/tarn' -o -name '*.so' \))
depends="$(cd "$work" && dpkg-shlibdeps -O "${elves[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"

mkdir -p "$stage/DEBIAN"
size="$(du -sk --exclude=DEBIAN "$stage" | cut -f1)"
sed -e "s/@VERSION@/$version/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
  "$here/install/debian/control.in" >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)

deb="$out/tarn_${version}_amd64.deb"
dpkg-deb --build --root-owner-group -Zxz "$stage" "$deb" >/dev/null
lintian --tag-display-limit 0 "$deb" >"$out/lintian.txt" 2>&1 || true
if grep -q '^E: ' "$out/lintian.txt"; then
  cat "$out/lintian.txt" >&2
  echo "package.sh: lintian found errors" >&2
  exit 1
fi
cat "$out/lintian.txt"
echo "$deb"
