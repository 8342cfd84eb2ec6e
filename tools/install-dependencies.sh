#!/usr/bin/env bash
# Installs the Debian packages Quor builds and tests with, and only those that are missing,
# so a second run costs nothing. Needs root (or sudo) on a fresh machine.
#
# With --fuzz it adds what the fuzz targets need (clang and its libFuzzer and sanitizer
# runtimes), which the build and the tests do not: fuzz/run-fuzzers.sh asks for them.
set -eu

packages=(
  # build
  cmake ninja-build ccache pkg-config g++ make
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqwt-qt5-dev
  libboost-dev libboost-system-dev libboost-date-time-dev
  libeigen3-dev libopencv-core-dev zlib1g-dev libminizip-dev libxcb1-dev
  # tests and oracles
  libgtest-dev libgmock-dev python3 python3-numpy python3-scipy
  fonts-dejavu-core xvfb xauth poppler-utils openssl
  # benchmarks
  libbenchmark-dev
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
