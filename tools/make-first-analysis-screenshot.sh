#!/usr/bin/env bash
# Writes docs/first-analysis.png, the README's picture of "A first analysis": the main window
# after the README's own steps 1 to 4, taken by the plug-in test SismaraFirstAnalysisTest in a
# program started with fresh settings (the window as it first opens, 1024 x 700), under the C
# locale and in a desktop's font (Sans Serif at 9 points):
#   1. the program started;
#   2. "Import a file" pressed, the build's build/tests/fixtures/sine/sine.log chosen through the
#      real import (file dialog, DataLOG channel dialog proposing X, Y and Z, answered with OK);
#   3. "ISO 2631-1 (1997)" pressed in the "Whole Body" group (four tabs open);
#   4. the ISO 2631-1 tab opened with a click, its results computed.
# The test checks what the window then shows against the README (aRMS 0.18, 0.36, 0.54 and 0.78)
# and against the closed forms of one-minute tones (aRMS W/sqrt(2), VDV W*(3*60/8)^(1/4)), and
# fails when they differ: the script then copies nothing. Every number in the picture is one
# the window showed.
# Run it after a build (./quor.sh build); QUOR_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUOR_BUILD_DIR:-build}
pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
(cd "$build" && LC_ALL=C LANG=C LANGUAGE= QUOR_EVIDENCE_DIR="$pictures" QT_QPA_PLATFORM=offscreen \
    ctest -R '^SismaraFirstAnalysisTest$' --output-on-failure)
mkdir -p docs
cp "$pictures/first-analysis.png" docs/first-analysis.png
