#!/usr/bin/env bash
# A real DAW plays the instrument: Debian's Ardour 7 loads the built VST3 headless, a Lua script
# creates a session with a MIDI track on it and sets two parameters by name, a MIDI region with two
# notes is added to the saved session, the session is reloaded and checked, and ardour7-export
# renders it. The render must hold both notes at their detuned pitch and a sane level, in two
# identical channels.
#
# Usage: ardour_test.sh <the bundle's shared library>   (the bundle is three folders up)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
bundle="$(cd "$(dirname "$1")/../.." && pwd)"

rate=48000
# MasterDetune at its top adds half a semitone: A4 and E5 a quarter tone sharp.
detune=$(python3 -c 'print(2 ** (0.5 / 12))')
tolerance_cents=15
min_rms=0.01

fail() { echo "FAILED: $*" >&2; exit 1; }

for tool in ardour7-lua ardour7-export sox; do
    command -v "$tool" > /dev/null || fail "$tool is not installed (tools/install-deps.sh installs it)"
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
export VST3_PATH="$work/vst3"
export VANTREL_SESSION_DIR="$work/vantrel"
export VANTREL_SESSION_NAME=vantrel
mkdir -p "$HOME" "$VST3_PATH"

# The headless tools only read the scan cache, and a cache entry counts only when it is strictly
# newer (in whole seconds) than the bundle, so the copy is back-dated before it is scanned.
cp -r "$bundle" "$VST3_PATH/"
find "$VST3_PATH" -exec touch -h -d '-2 minutes' {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q "$VST3_PATH/$(basename "$bundle")" \
    || fail "the VST3 scanner refused the bundle"

# Ardour's threads print while the script does, and a message of theirs can land inside the line
# that holds the marker: the script's output is kept apart from stderr, and the marker may share
# its line.
run_lua() {
    local script="$1" marker="$2" status=0
    timeout -k 10 120 ardour7-lua "$here/$script" > "$work/$script.out" 2> "$work/$script.err" || status=$?
    cat "$work/$script.out" "$work/$script.err" | grep -v '^$' | sed 's/^/    /'
    # A crash loses the script's buffered output, so the exit status is all there is to go on.
    grep -qF "$marker" "$work/$script.out" || fail "$script did not finish (ardour7-lua exit status $status)"
}

echo "== create the session"
run_lua create_session.lua "SESSION CREATED"

echo "== the plug-in's own state in the saved session"
python3 "$here/saved_state.py" "$VANTREL_SESSION_DIR/$VANTREL_SESSION_NAME.ardour" MasterDetune UnisonVoiceCount \
    > "$work/state.txt" || fail "the session holds no state of the plug-in"
sed 's/^/    /' "$work/state.txt"
printf 'PresetName ELECTRICITY\nHasPresetBeenModified 1\nMasterDetune 50.0\nUnisonVoiceCount 1.0\n' \
    | diff - "$work/state.txt" > /dev/null || fail "the saved state is not the one the session set"

echo "== add the MIDI region: A4 at 0.25 s and E5 at 1.75 s, one second each"
python3 "$root/tools/write_midi.py" "$work/Phrase.mid" 69:0.25:1 76:1.75:1
python3 "$here/add_midi_region.py" "$VANTREL_SESSION_DIR" "$VANTREL_SESSION_NAME" "$work/Phrase.mid" 3.5

echo "== reload the session"
run_lua check_session.lua "SESSION RESTORED"

echo "== render"
# Ardour 7.3's ardour7-export now and then (about one run in twenty on a loaded machine) corrupts
# its heap while it tears its export down: its main thread frees the export channels while its
# process threads still finish the export graph. It then aborts in glibc's heap check ("double
# free or corruption", "free(): invalid next size") or dies of a segmentation fault inside free().
# It does the same with Ardour's own instrument in place of ours. The same teardown can also hang,
# so a run is given two minutes. A run that dies on a signal or hangs is retried, at most twice; any
# other failure and a third crash still fail the test.
export_session() {
    timeout -k 10 120 ardour7-export -s "$rate" -b float -o "$work/render.wav" "$VANTREL_SESSION_DIR" "$VANTREL_SESSION_NAME" \
        > "$work/export.log" 2>&1
}
status=0
export_session || status=$?
for retry in 1 2; do
    [ "$status" -gt 128 ] || [ "$status" -eq 124 ] || break
    echo "ardour7-export died on a signal or hung (status $status); retry $retry:"
    sed 's/^/    /' "$work/export.log"
    rm -f "$work/render.wav"
    status=0
    export_session || status=$?
done
[ "$status" -eq 0 ] || { cat "$work/export.log"; fail "ardour7-export failed ($status)"; }
[ -s "$work/render.wav" ] || fail "no render"

stat_of() { sox "$work/render.wav" -n "$@" stat 2>&1; }
value_of() { awk -v key="$1" -F: '$1 ~ key { gsub(/ /, "", $2); print $2 }'; }

difference=$(stat_of remix 1,2i | value_of "Maximum amplitude")
echo "largest difference between the channels: $difference"
python3 -c "import sys; sys.exit(0 if float('$difference') == 0.0 else 1)" || fail "the channels differ"

check_note() {
    local name="$1" start="$2" midi_note="$3"
    local expected rms peak pitch
    expected=$(python3 -c "print(440 * 2 ** (($midi_note - 69) / 12) * $detune)")
    rms=$(stat_of trim "$start" 0.5 | value_of "RMS +amplitude")
    peak=$(stat_of trim "$start" 0.5 | value_of "Maximum amplitude")
    pitch=$(sox "$work/render.wav" -t f32 -c 1 - trim "$start" 0.1 remix 1 | python3 "$here/note_pitch.py" "$rate")
    echo "$name: pitch $pitch Hz (expected $expected), RMS $rms, peak $peak"
    python3 - "$pitch" "$expected" "$rms" "$peak" <<PY || fail "$name is wrong"
import math, sys
pitch, expected, rms, peak = map(float, sys.argv[1:])
cents = 1200 * math.log2(pitch / expected) if pitch > 0 else float("inf")
ok = abs(cents) <= $tolerance_cents and $min_rms <= rms and peak <= 1.0
print("    %+.1f cents" % cents if math.isfinite(cents) else "    no pitch")
sys.exit(0 if ok else 1)
PY
}

echo "== check the notes"
check_note "A4" 0.6 69
check_note "E5" 2.1 76
echo "Ardour rendered the instrument"
