#!/usr/bin/env bash
# Runs the real-window test and copies its screenshots into docs/images/, where the user guide
# takes them from. Needs what ./test.sh installs (Xvfb, xdotool).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2 --target velmora windowtool
ctest --test-dir build -L desktop --output-on-failure
mkdir -p docs/images
for page in splash programma diagnosi esecuzione puntoarresto ciclo ciclo-diagramma varie diagramma prove; do
    cp "build/tests/desktop/screenshots/$page.png" docs/images/
done
echo "docs/images/ updated"
