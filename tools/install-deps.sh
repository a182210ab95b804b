#!/usr/bin/env bash
# Installs from Debian what the console needs to build and what its tests talk to.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
    libjpeg62-turbo-dev libsodium-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    curl tftp-hpa atftp tftpd-hpa python3 xvfb xauth
    openbox fonts-dejavu-core
)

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
