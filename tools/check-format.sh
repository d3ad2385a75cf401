#!/usr/bin/env bash
# Fails when a C++ source of ours is not laid out as .clang-format says.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
files=$(git ls-files -- '*.h' '*.cpp' | grep -v -E '^resources/' || true)
if [ -n "$files" ]; then
    # shellcheck disable=SC2086
    clang-format --dry-run --Werror $files
fi
echo "format check: $(echo "$files" | wc -w) files clean"
