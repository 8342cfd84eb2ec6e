#!/usr/bin/env bash
# Sets up a machine for Quor, builds it, and starts it or runs its tests.
#   ./quor.sh start [Quor arguments...]   build, then start Quor (e.g. -wlog)
#   ./quor.sh test  [ctest arguments...]  build, then run every test
#   ./quor.sh build                       build only
set -euo pipefail
cd "$(dirname "$0")"

what=${1:-start}
shift || true

./tools/install-dependencies.sh

build_dir=${QUOR_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja ${QUOR_CMAKE_ARGS:-}
fi
cmake --build "$build_dir" -j "$jobs"

case $what in
  start)
    exec "$build_dir/bin/Quor" "$@"
    ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    cd "$build_dir"
    exec ctest --output-on-failure -j "$jobs" "$@"
    ;;
  build) ;;
  *) echo "usage: $0 start|test|build" >&2; exit 2 ;;
esac
