#!/usr/bin/env bash
# Takes the README's pictures (docs/pictures/*.png): builds readme_pictures and runs it on a
# virtual X display of its own, with a window manager so the windows carry their titles.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh --pictures
build=build-pictures
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON > "$log" 2>&1 ||
    { cat "$log"; exit 1; }
ninja -C "$build" readme_pictures >> "$log" 2>&1 || { tail -100 "$log"; exit 1; }

display=93
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
wm=
trap 'kill $wm $xvfb 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
export DISPLAY=":$display"
openbox > /dev/null 2>&1 &
wm=$!
sleep 1

QT_QPA_PLATFORM=xcb "$build/tools/readme_pictures" docs/pictures
