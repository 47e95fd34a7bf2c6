#!/usr/bin/env bash
# Installs what building and testing Tarn needs on a Debian machine, and the
# packages named as arguments (bench/run.sh names what the benchmark needs),
# each only when it is missing (as root, or through sudo).
#
#   scripts/setup.sh [PACKAGE ...]
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev qt6-base-dev)
# The HEX tests and benchmark: gputils made the fixtures, srecord and
# python3-intelhex read what the writer writes.
packages+=(srecord python3-intelhex gputils)
# The check of the install tree (scripts/check_install.sh) validates the
# desktop entry and the man pages; xvfb-run gives the editor a display on a
# machine without one.
packages+=(desktop-file-utils groff xvfb xauth)
# The standard test programs that come with gforth, run in forth2012.exe and
# in gforth (tests/standard/standard_suite_test.cpp).
packages+=(gforth)
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
