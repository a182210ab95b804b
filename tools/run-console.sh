#!/usr/bin/env bash
# Installs what is missing for building and running, builds the console and starts it. With
# --demo it starts a simulated classroom on 127.0.0.1 first and points the console at it
# through a throwaway settings file, so the console shows a full class without a real proxy.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
mkdir -p build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > build/build.log 2>&1 || { cat build/build.log; exit 1; }
ninja -C build >> build/build.log 2>&1 || { tail -100 build/build.log; exit 1; }

if [ "${1:-}" = "--demo" ]; then
    shift
    settings=$(mktemp --suffix=.ini)
    log=$(mktemp)
    printf '[General]\nProxy=127.0.0.1\nscreenshotsize=800\nscreenshotresize=yes\n' > "$settings"
    build/tests/simproxy/pallidor-simproxy --address 127.0.0.1 --computers 30 --churn \
        > /dev/null 2> "$log" &
    proxy=$!
    trap 'kill $proxy 2>/dev/null; rm -f "$settings" "$log"' EXIT
    # The console starts once the classroom says it listens, within 240 s on a crowded machine.
    for _ in $(seq 2400); do
        grep -q '^listening on ' "$log" && break
        kill -0 "$proxy" 2>/dev/null || break
        sleep 0.1
    done
    grep -q '^listening on ' "$log" || { cat "$log" >&2; echo "the simulated classroom did not start" >&2; exit 1; }
    PALLIDOR_SETTINGS="$settings" build/pallidor-lehrer "$@"
else
    exec build/pallidor-lehrer "$@"
fi
