#!/usr/bin/env bash
# Runs the editor's lifetime and thread tests in two builds in which every target, JUCE included,
# is instrumented: AddressSanitizer (editors built and destroyed many times, a construction that
# throws; and instances made and destroyed on a host thread while the message thread runs their
# timers) and ThreadSanitizer (editors opened and closed while another thread plays). The plugin
# tests stop under ThreadSanitizer in a dynamic_cast inside the uninstrumented libstdc++, even those
# on one thread, so the instance lifetimes run under AddressSanitizer alone. The undefined-
# behaviour checks stay with the engine's sanitizer build: inside JUCE 7.0.5 they stop at copies of
# empty memory blocks (memcpy with a null pointer and length 0), which are harmless.
# Usage: [VANTREL_JOBS=n] tools/run-editor-sanitizers.sh [build-folder-prefix]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix="${1:-$root/build}"
filter="EditorLifetime*:EditorThreads*"

generator=()
if command -v ninja > /dev/null; then
    generator=(-G Ninja)
fi
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

# run <build folder> <flags> <plugin test filter, or nothing> [environment...]
run() {
    local dir="$1" flags="$2" pluginFilter="$3"
    shift 3
    cmake -S "$root" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_BENCH=OFF \
        -DVANTREL_VECTOR_CLONES="${VECTOR_CLONES:-ON}" \
        "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
        "-DCMAKE_EXE_LINKER_FLAGS=$flags" "-DCMAKE_SHARED_LINKER_FLAGS=$flags" > /dev/null
    cmake --build "$dir" --target vantrel_ui_tests ${pluginFilter:+vantrel_plugin_tests} \
        --parallel "${VANTREL_JOBS:-$(nproc)}"
    env "$@" "$dir/tests/ui/vantrel_ui_tests" --gtest_filter="$filter"

    if [ -n "$pluginFilter" ]; then
        env "$@" "$dir/tests/vantrel_plugin_tests" --gtest_filter="$pluginFilter"
    fi
}

echo "== editor tests under AddressSanitizer"
run "$prefix/asan-editor" "-fsanitize=address -fno-omit-frame-pointer" "InstanceLifetime*" ASAN_OPTIONS=detect_leaks=1

echo "== editor tests under ThreadSanitizer"
# The AVX2 clones are chosen by resolvers that run while the program loads, before ThreadSanitizer's
# runtime is ready; instrumented, they crash it, so this build has the baseline loops only.
VECTOR_CLONES=OFF run "$prefix/tsan-editor" "-fsanitize=thread -fno-omit-frame-pointer" "" \
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
