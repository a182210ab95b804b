#!/usr/bin/env bash
# Installs what is missing, builds the console with its tests and runs every test: first the
# plain build, then a build with AddressSanitizer and UndefinedBehaviorSanitizer, then each
# fuzzer for a minute from its kept corpus. The first stage that fails ends the run.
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
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" > "$log" 2>&1 ||
        { cat "$log"; return 1; }
    ninja -C "$dir" "$@" >> "$log" 2>&1 || { tail -100 "$log"; return 1; }
}

plain_tests() {
    echo "== tests"
    build build -DPALLIDOR_TESTS=ON
    ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
}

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
    build build-fuzz-ci -DFUZZ=ON -DPALLIDOR_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++ \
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
sanitizer_tests
fuzz_runs
