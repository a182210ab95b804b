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
ready=$(mktemp -u)
trap 'kill $wm $xvfb 2>/dev/null || true; rm -f "$log" "$ready"' EXIT
# Each helper says it serves: Xvfb by its socket, openbox by running its start-up command.
# Both are awaited for up to 240 s, for a crowded machine.
await() {
    for _ in $(seq 2400); do
        [ -e "$1" ] && return
        kill -0 "$2" 2>/dev/null || break
        sleep 0.1
    done
    echo "$3 did not start" >&2
    exit 1
}
await "/tmp/.X11-unix/X$display" "$xvfb" Xvfb
export DISPLAY=":$display"
openbox --startup "touch $ready" > /dev/null 2>&1 &
wm=$!
await "$ready" "$wm" openbox

QT_QPA_PLATFORM=xcb "$build/tools/readme_pictures" docs/pictures
