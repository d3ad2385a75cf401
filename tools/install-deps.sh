#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the tools need (clang and its
# runtime libraries build the fuzz harnesses; a virtual X server runs the editor's window tests,
# xdotool drives the Standalone app with real input and ImageMagick takes its screenshots).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source
    libasound2-dev libfreetype-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev libcurl4-gnutls-dev
    libexpat1-dev
    googletest libgtest-dev libbenchmark-dev
    clang-format python3
    ardour sox
    clang libclang-rt-14-dev
    xvfb xauth xdotool imagemagick
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
