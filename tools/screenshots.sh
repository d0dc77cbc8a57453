#!/bin/sh
# Builds the program and grabs its windows to PNG files in screenshots/
# (not kept in the repository). Uses a real X server under Xvfb when
# xvfb-run is installed, otherwise Qt's offscreen platform.
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target tarnwick-screenshots
if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x1024x24" build/tools/tarnwick-screenshots screenshots
else
    QT_QPA_PLATFORM=offscreen build/tools/tarnwick-screenshots screenshots
fi
