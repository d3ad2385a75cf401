#!/usr/bin/env bash
# Configures and builds one build tree. Usage: tools/build.sh <build-dir> [extra cmake arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"
shift
generator=()
if command -v ninja > /dev/null; then
    generator=(-G Ninja)
fi
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$dir" "${generator[@]}" "$@"
cmake --build "$dir" --parallel "$(nproc)"
