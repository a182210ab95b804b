#!/usr/bin/env bash
# Installs from Debian what is missing: what building and running the console need, and more
# by option, any of them together:
#   --tests     what the tests build with and talk to: the sanitizer and fuzzer compiler,
#               GoogleTest, the TFTP clients, the HTTP server, a virtual display, a window
#               manager with the tools that read its window stack and type into it, the check
#               of the names, and the checks of the installed files, of the package and of the
#               installed program's hardening
#   --bench     what the benchmarks add: Google Benchmark, the TFTP daemon tftpd-hpa (which
#               sets up a system service), a virtual display and the X client library that
#               start_time watches it with
#   --pictures  what tools/take-pictures.sh adds: GoogleTest, a virtual display, a window manager
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl1-mesa-dev
    libjpeg62-turbo-dev libsodium-dev fonts-dejavu-core
)
for option in "$@"; do
    case "$option" in
        --tests)
            packages+=(
                clang libclang-rt-14-dev clang-tidy libgtest-dev libgmock-dev
                curl tftp-hpa atftp python3 xvfb xauth openbox x11-utils xdotool
                desktop-file-utils appstream lintian man-db devscripts
            )
            ;;
        --bench) packages+=(libbenchmark-dev tftpd-hpa curl xvfb libxcb1-dev) ;;
        --pictures) packages+=(libgtest-dev libgmock-dev curl xvfb xauth openbox) ;;
        *)
            echo "usage: $0 [--tests] [--bench] [--pictures]" >&2
            exit 2
            ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
