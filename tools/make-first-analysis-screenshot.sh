#!/usr/bin/env bash
# Writes docs/first-analysis.png, the README's picture of a first analysis: the main window at
# the size it first opens with (1024 x 700, no size saved yet), in a desktop's font, as the
# plug-in test SismaraWindowSizeTest leaves it after importing the sine recording and opening
# ISO 2631-1 (the test keeps its grabbed pictures where QUOR_EVIDENCE_DIR says). Run it after
# a build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUOR_BUILD_DIR:-build}
pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
(cd "$build" && QUOR_EVIDENCE_DIR="$pictures" QT_QPA_PLATFORM=offscreen ctest -R '^SismaraWindowSizeTest$' --output-on-failure)
mkdir -p docs
cp "$pictures/first-analysis-1024x700.png" docs/first-analysis.png
