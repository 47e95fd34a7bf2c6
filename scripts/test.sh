#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build and its install
# tree, the Debian package, the Windows build under wine (scripts/windows.sh
# --test), then a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
jobs="$(nproc)"
# Warnings are errors here (they only show in other builds), also in the
# Windows build that scripts/windows.sh makes.
export TARN_WERROR=ON
"$here/scripts/build.sh" "$here/build" -DTARN_WERROR=ON
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"
# The install tree, run with the build folder moved away.
"$here/scripts/check_install.sh" "$here/build"
# The Debian package (lintian passes it), installed, run and removed.
"$here/scripts/package.sh" "$here/build-package"
"$here/scripts/check_package.sh"
# The Windows build from the same images, its tests under wine.
"$here/scripts/windows.sh" --test "$here/build-windows" "$here/build"
"$here/scripts/build.sh" "$here/build-sanitize" -DTARN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DTARN_WERROR=ON
ASAN_OPTIONS=allow_user_segv_handler=1:detect_leaks=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$here/build-sanitize" --output-on-failure -j "$jobs"
