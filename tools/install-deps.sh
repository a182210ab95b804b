#!/usr/bin/env bash
# Installs from Debian what is missing: what building and running the console need, and with
# --tests also what its tests build with and talk to (the sanitizer and fuzzer compiler, the
# TFTP peers, the HTTP server, a virtual display and a window manager).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl1-mesa-dev
    libjpeg62-turbo-dev libsodium-dev fonts-dejavu-core
)
if [ "${1:-}" = "--tests" ]; then
    packages+=(
        clang libclang-rt-14-dev
        libgtest-dev libgmock-dev libbenchmark-dev
        curl tftp-hpa atftp tftpd-hpa python3 xvfb xauth openbox x11-utils xdotool
    )
fi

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
