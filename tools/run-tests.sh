#!/usr/bin/env bash
# Installs what is missing, builds the console with its tests and runs every test: first the
# plain build, then the names in its sources, then the installed files, the package and the
# installed program, then a build with AddressSanitizer and UndefinedBehaviorSanitizer, then
# each fuzzer for a minute from its kept corpus. Warnings are errors here. The first stage that
# fails ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
jobs="$(nproc)"
fuzzers=(lines dispatcher tftp jpeg)  # fuzz/fuzz_<name>.cpp, corpus in fuzz/corpus/<name>/
fuzz_seconds=60

# build <dir> [cmake options...] [-- targets...]: its output goes to <dir>/build.log and is
# shown only when configuring or building fails.
build() {
    local dir="$1" options=() log="$1/build.log"
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    mkdir -p "$dir"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALLIDOR_WERROR=ON \
        "${options[@]}" > "$log" 2>&1 ||
        { cat "$log"; return 1; }
    ninja -C "$dir" "$@" >> "$log" 2>&1 || { tail -100 "$log"; return 1; }
}

plain_tests() {
    echo "== tests"
    build build -DBUILD_TESTING=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
    ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
}

# With the plain build's compile commands.
name_checks() {
    echo "== names"
    bash tools/check-names.sh build
}

# waitfor <what> <command...>: runs the command every 0.1 s until it succeeds, for 240 s at most
# (a crowded machine may take long to start a helper; only a fault takes longer).
waitfor() {
    local what="$1"
    shift
    for _ in $(seq 2400); do
        "$@" && return 0
        sleep 0.1
    done
    echo "timed out waiting for $what" >&2
    return 1
}

# The files a package installs, checked as the desktop and Debian's tools read them, the
# installed program's hardening, and the package itself; then the program installed into a
# prefix of its own, offered an update by the simulated classroom: it starts the updater only
# when it finds the installed key that signed it.
install_checks() (
    echo "== installed files, package and installed program"
    local package=build-package root=build-package/root
    build "$package" -DBUILD_TESTING=OFF
    rm -rf "$root" "$package"/*.deb
    DESTDIR="$PWD/$root" cmake --install "$package" > /dev/null
    # Control-flow protection is not asked of this build.
    hardening-check --nocfprotection "$root"/usr/bin/pallidor-lehrer
    # A packager's CPPFLAGS reach the compiler, and a fortify level of its own replaces ours.
    local flags="$package/cppflags" commands
    rm -rf "$flags"
    CPPFLAGS=-D_FORTIFY_SOURCE=3 cmake -S . -B "$flags" -G Ninja -DBUILD_TESTING=OFF > /dev/null
    commands="$(ninja -C "$flags" -t commands pallidor-lehrer)"
    grep -q -- -D_FORTIFY_SOURCE=3 <<< "$commands" &&
        ! grep -q -- -D_FORTIFY_SOURCE=2 <<< "$commands" ||
        { echo "CPPFLAGS=-D_FORTIFY_SOURCE=3 does not decide the fortify level"; return 1; }
    desktop-file-validate "$root"/usr/share/applications/*.desktop
    appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
    local warnings
    warnings="$(MANWIDTH=80 man --warnings -l "$root"/usr/share/man/man1/pallidor-lehrer.1.gz 2>&1 > /dev/null)"
    [ -z "$warnings" ] || { echo "the manual page: $warnings"; return 1; }
    (cd "$package" && cpack -G DEB > cpack.log 2>&1) || { cat "$package/cpack.log"; return 1; }
    local report
    report="$(lintian --fail-on error "$package"/pallidor-lehrer_*_amd64.deb 2>&1)" ||
        { echo "$report"; return 1; }
    grep -v '^running with root privileges' <<< "$report" || true
    dpkg-deb -f "$package"/pallidor-lehrer_*_amd64.deb Recommends | grep -qw qt6-translations-l10n ||
        { echo "the package does not recommend Qt's translations"; return 1; }

    local dir="$PWD/build-prefix" address=127.0.0.250
    local prefix="$dir/prefix" publisher="$dir/publisher" served="$dir/served"
    build "$dir" -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DPALLIDOR_UPDATE_KEY="$publisher/PDUpdate.pub" -- all pallidor-simproxy pallidor-sign
    rm -rf "$prefix" "$publisher" "$served"
    mkdir -p "$publisher" "$served/update"
    "$dir/tools/pallidor-sign" keygen "$publisher/secret" "$publisher/PDUpdate.pub"
    # The updater writes down its command line.
    cat > "$served/update/PDUpdate.exe" <<EOF
#!/bin/sh
printf '%s\n' "\$@" > "$dir/started"
EOF
    "$dir/tools/pallidor-sign" sign "$publisher/secret" "$served/update/PDUpdate.exe" \
        "$served/update/PDUpdate.exe.sig"
    cmake --install "$dir" > /dev/null
    [ ! -e "$prefix/bin/PDUpdate.pub" ] || { echo "a key beside the installed program"; return 1; }
    printf '[General]\nProxy=%s\n' "$address" > "$dir/settings.ini"
    rm -f "$dir/started"

    "$dir/tests/simproxy/pallidor-simproxy" --address "$address" --computers 3 \
        --newversion available > /dev/null 2> "$dir/simproxy.log" &
    local proxy=$!
    python3 -u -m http.server --bind "$address" 9105 --directory "$served" > "$dir/http.log" 2>&1 &
    local http=$!
    trap 'kill $proxy $http 2>/dev/null || true' EXIT
    waitfor "the simulated classroom to listen" grep -q '^listening on ' "$dir/simproxy.log"
    waitfor "the HTTP server to listen" grep -q '^Serving HTTP on ' "$dir/http.log"
    local rc=0
    PALLIDOR_SETTINGS="$dir/settings.ini" timeout 120 "$prefix/bin/pallidor-lehrer" /quit || rc=$?
    [ "$rc" -ne 124 ] || { echo "timed out waiting for the installed program to end"; return 1; }
    [ "$rc" -eq 0 ] || { echo "the installed program ended with $rc"; return 1; }
    waitfor "the updater the installed program starts with its installed key" \
        grep -qsx "server" "$dir/started"
    grep -qx "$prefix/bin/pallidor-lehrer" "$dir/started" ||
        { echo "the updater was started with: $(cat "$dir/started")"; return 1; }
    echo "installed into $prefix; it found its key and started the signed updater"
)

# A memory error, undefined behaviour or a leak ends the test program with a failure. Test
# discovery runs the programs while building, so the options hold for the build as well.
sanitizer_tests() (
    echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
    export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
    build build-asan -DSANITIZE=ON
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600
)

# All fuzzers at once, each on a copy of its corpus so that what it finds stays out of the
# tree; an input that fails is kept in build-fuzz-ci/artifacts/.
fuzz_runs() (
    echo "== fuzzers, ${fuzz_seconds} s each"
    build build-fuzz-ci -DFUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER=clang++ \
        -- "${fuzzers[@]/#/fuzz_}"
    local work artifacts=build-fuzz-ci/artifacts failed=0 name
    local -A pid
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$artifacts"
    for name in "${fuzzers[@]}"; do
        cp -r "fuzz/corpus/$name" "$work/$name"
        "build-fuzz-ci/fuzz/fuzz_$name" -max_total_time="$fuzz_seconds" -timeout=10 \
            -rss_limit_mb=2048 -artifact_prefix="$artifacts/$name-" "$work/$name" \
            > "$work/$name.log" 2>&1 &
        pid[$name]=$!
    done
    for name in "${fuzzers[@]}"; do
        if wait "${pid[$name]}"; then
            echo "fuzz_$name: $(tail -1 "$work/$name.log")"
        else
            echo "fuzz_$name FAILED:"
            tail -60 "$work/$name.log"
            failed=1
        fi
    done
    return "$failed"
)

bash tools/install-deps.sh --tests
plain_tests
name_checks
install_checks
sanitizer_tests
fuzz_runs
