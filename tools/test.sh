#!/usr/bin/env bash
# Builds everything and runs every test: the Release build with all tests, a format check of our
# sources, the engine tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and then
# each fuzz harness of the input readers for a bounded time (VANTREL_FUZZ_SECONDS, default 30), and
# instances made and destroyed on a host thread under AddressSanitizer in the fuzzing build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash tools/install-deps.sh

echo "== format check"
bash tools/check-format.sh

echo "== release build and tests"
# Every option named: the install script configures the same folder without tests and benchmarks.
# CI sets VANTREL_WARNINGS_AS_ERRORS=ON.
bash tools/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_PLUGIN=ON -DVANTREL_BUILD_TESTS=ON \
    -DVANTREL_BUILD_BENCH=ON -DVANTREL_WARNINGS_AS_ERRORS="${VANTREL_WARNINGS_AS_ERRORS:-OFF}"
ctest --test-dir build/release --output-on-failure --no-tests=error --parallel "$(nproc)" --label-exclude xvfb
echo "== editor window tests on a virtual X server"
xvfb-run -a ctest --test-dir build/release --output-on-failure --no-tests=error --label-regex xvfb

echo "== engine tests with sanitizers"
bash tools/build.sh build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SANITIZE=ON \
    -DVANTREL_BUILD_PLUGIN=OFF -DVANTREL_BUILD_TESTS=ON -DVANTREL_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/sanitize --output-on-failure --no-tests=error --parallel "$(nproc)"

echo "== fuzz harnesses, ${VANTREL_FUZZ_SECONDS:-30} s each"
bash tools/run-fuzzers.sh build/fuzz

echo "== instance lifetimes under AddressSanitizer (the fuzzing build)"
CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 cmake --build build/fuzz --target vantrel_instance_lifetimes --parallel "$(nproc)"
ASAN_OPTIONS=detect_leaks=1 build/fuzz/tests/fuzz/vantrel_instance_lifetimes
