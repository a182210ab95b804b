#!/usr/bin/env bash
# Checks the names in src/ against the conventions of docs/ARCHITECTURE.md, with clang-tidy and
# the repository's .clang-tidy; fails and lists each finding once when there is any.
#   tools/check-names.sh [build directory, default build]
# The build directory must be configured with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON and built, so
# that the generated headers exist. Generated sources stay in the build directory and are not
# checked.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
[ -f "$build/compile_commands.json" ] || {
    echo "no $build/compile_commands.json: configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
    exit 2
}

# Headers only from this tree's src/, never the generated ones of the build directory (which
# has a src/ as well). The libraries include src/ through the build's include roots.
quote() { sed 's/[][\.*^$+?(){}|]/\\&/g' <<< "$1"; }
root="$(pwd -P)"
header_filter="^($(quote "$root")/src/|$(quote "$(cd "$build" && pwd -P)")/include_roots/)"

# The compiler's warnings are the builds' concern (-w); here only the names count.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
find src -name '*.cpp' -print0 | sort -z |
    xargs -0 -n 1 -P "$(nproc)" clang-tidy -p "$build" --quiet --header-filter="$header_filter" \
        --warnings-as-errors='*' --extra-arg=-w > "$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    # A header's finding comes once for every file that includes it.
    grep -E '(warning|error):' "$log" | sort -u || cat "$log"
    exit 1
fi
echo "names: $(find src -name '*.cpp' | wc -l) files checked, nothing found"
