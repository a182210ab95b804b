#!/usr/bin/env bash
# Installs what is missing for building and running, builds the console and starts it. With
# --demo it starts a simulated classroom on 127.0.0.1 first and points the console at it
# through a throwaway settings file, so the console shows a full class without a real proxy.
# It builds only what it starts, without the tests, in build-console/.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-console
log="$build/build.log"
targets=(pallidor-lehrer)
[ "${1:-}" = "--demo" ] && targets+=(pallidor-simproxy)

bash tools/install-deps.sh
mkdir -p "$build"
echo "Building ${targets[*]} in $build/ (the first build takes some minutes; log: $log)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF > "$log" 2>&1 ||
    { cat "$log"; exit 1; }
# Ninja's progress as it goes, on one line in a terminal; the log keeps all it says. Bash reads
# the pipe a line at a time, where awk (mawk) would wait for a full buffer of lines.
[ -t 1 ] && overwrite='\r\033[K%s' || overwrite='%s\n'
ninja -C "$build" "${targets[@]}" 2>&1 | tee -a "$log" |
    while IFS= read -r line; do
        if [[ "$line" =~ ^\[[0-9]+/[0-9]+\] ]]; then printf "$overwrite" "${line:0:100}"; fi
    done ||
    { echo; tail -100 "$log"; exit 1; }
echo

if [ "${1:-}" = "--demo" ]; then
    shift
    settings=$(mktemp --suffix=.ini)
    proxylog=$(mktemp)
    printf '[General]\nProxy=127.0.0.1\nscreenshotsize=800\nscreenshotresize=yes\n' > "$settings"
    "$build/tests/simproxy/pallidor-simproxy" --address 127.0.0.1 --computers 30 --churn \
        > /dev/null 2> "$proxylog" &
    proxy=$!
    trap 'kill $proxy 2>/dev/null; rm -f "$settings" "$proxylog"' EXIT
    # The console starts once the classroom says it listens, within 240 s on a crowded machine.
    for _ in $(seq 2400); do
        grep -q '^listening on ' "$proxylog" && break
        kill -0 "$proxy" 2>/dev/null || break
        sleep 0.1
    done
    grep -q '^listening on ' "$proxylog" ||
        { cat "$proxylog" >&2; echo "the simulated classroom did not start" >&2; exit 1; }
    PALLIDOR_SETTINGS="$settings" "$build/pallidor-lehrer" "$@"
else
    exec "$build/pallidor-lehrer" "$@"
fi
