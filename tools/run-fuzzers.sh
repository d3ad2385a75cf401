#!/usr/bin/env bash
# Builds the fuzz harnesses of the input readers (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, libFuzzer) in their own build tree and runs each one for a bounded
# time, starting from its seed corpus in tests/fuzz/corpus. Fails when any harness finds a crash,
# a hang or a broken invariant; the input that did it is kept under <build-dir>/fuzz-runs.
#
# Usage: tools/run-fuzzers.sh [build-dir]   (default build/fuzz)
# VANTREL_FUZZ_SECONDS sets each harness's time (default 30); VANTREL_FUZZERS names the harnesses
# to run (default all of them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build/fuzz}"
seconds="${VANTREL_FUZZ_SECONDS:-30}"
# A fixed seed makes a run repeatable: the same binary and corpus explore the same inputs in the
# same order, so a bounded run that passed once passes again. VANTREL_FUZZ_SEED=0 picks a new one.
seed="${VANTREL_FUZZ_SEED:-1}"
harnesses="${VANTREL_FUZZERS:-midi_bytes preset_file pack_info factory_archive favourites host_state vst3_state vst3_calls xml_reader vst3_trailer}"

generator=()
if command -v ninja > /dev/null; then
    generator=(-G Ninja)
fi
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTREL_BUILD_FUZZERS=ON -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCH=OFF > /dev/null
cmake --build "$dir" --target vantrel_fuzzers --parallel "$(nproc)"

failed=()
for name in $harnesses; do
    exe="$dir/tests/fuzz/fuzz_$name"
    if [ ! -x "$exe" ]; then
        echo "fuzz_$name: not built"
        failed+=("$name")
        continue
    fi

    work="$dir/fuzz-runs/$name"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"

    # New inputs go to the scratch corpus (first folder); the seed corpus is only read. The memory
    # limit is libFuzzer's default: one allocation beyond it is a finding, since no damaged file
    # may make a reader ask for gigabytes.
    status=0
    "$exe" -seed="$seed" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" "$root/tests/fuzz/corpus/$name" \
        > "$work/log" 2>&1 || status=$?

    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
    # A harness that fails on its first input prints no progress line: grep finds nothing then.
    coverage=$(grep -E '^#[0-9]+' "$work/log" | tail -1 | sed -n 's/.*cov: \([0-9]*\).*/\1/p' || true)
    if [ "$status" -ne 0 ]; then
        echo "fuzz_$name: FAILED (exit $status) after ${runs:-?} runs; input kept in $work/artifacts"
        grep -E 'invariant broken|ERROR|SUMMARY' "$work/log" | head -5 || true
        failed+=("$name")
    else
        echo "fuzz_$name: ${runs:-?} runs in ${seconds} s, coverage ${coverage:-?} edges, no finding"
    fi
done

if [ "${#failed[@]}" -gt 0 ]; then
    echo "fuzzing failed: ${failed[*]}"
    exit 1
fi
