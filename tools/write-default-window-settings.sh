#!/usr/bin/env bash
# Writes the main window's default layout files into data/DefaultWindowSettings from a new
# window shown on a virtual X screen (Xvfb), so the geometry is that of a real display.
# Run from anywhere after a build; commit the two files it writes.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUOR_BUILD_DIR:-build}
cmake --build "$build_dir" --target WriteDefaultWindowSettings
xvfb-run -a -s "-screen 0 1920x1080x24" \
  "$build_dir/tools/WriteDefaultWindowSettings" data/DefaultWindowSettings
