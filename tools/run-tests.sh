#!/usr/bin/env bash
# Installs what is missing, builds the console with its tests, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.log 2>&1 || { cat build.log; exit 1; }
ninja -C build >> build.log 2>&1 || { tail -100 build.log; exit 1; }
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
