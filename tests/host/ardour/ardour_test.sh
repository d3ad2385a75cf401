#!/usr/bin/env bash
# A real DAW plays the instrument: Debian's Ardour 7 loads the built VST3 headless, a Lua script
# creates a session with a MIDI track on it and sets two parameters by name, a MIDI region with two
# notes is added to the saved session, the session is reloaded and checked, and ardour7-export
# renders it. The render must hold both notes at their detuned pitch and a sane level, in two
# identical channels.
#
# Usage: ardour_test.sh <the bundle's shared library> <seconds a try> <tries of a Lua script>
#                       <tries of an export> [<exports made to hang>]
# (the bundle is three folders up). Every run of an Ardour tool is ended when it stays idle (see
# try_once) or after <seconds a try>, and one that hangs or dies on a signal is tried again up to
# the given tries. With <exports made to hang>,
# a stand-in for ardour7-export earlier on PATH hangs that many times before it runs the real one:
# the test then passes only through its retries.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
bundle="$(cd "$(dirname "$1")/../.." && pwd)"
try_seconds="$2"
lua_tries="$3"
export_tries="$4"
hung_exports="${5:-0}"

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

if [ "$hung_exports" -gt 0 ]; then
    mkdir "$work/bin"
    cat > "$work/bin/ardour7-export" <<STAND_IN
#!/usr/bin/env bash
runs=\$((\$(cat "$work/bin/runs" 2> /dev/null || echo 0) + 1))
echo "\$runs" > "$work/bin/runs"
[ "\$runs" -gt "$hung_exports" ] || sleep "$((try_seconds + 60))"
exec "$(command -v ardour7-export)" "\$@"
STAND_IN
    chmod +x "$work/bin/ardour7-export"
    export PATH="$work/bin:$PATH"
fi

# Ardour 7.3's tools fail by chance on a loaded machine, whatever instrument the session holds.
# Beside one busy loop per core, ardour7-export hung at its start in 2 of 60 exports of this
# session, and in 3 of 90 with Ardour's own ACE Reasonable Synth in place of ours: its main thread
# waits in Butler::wait_until_finished under Session::start_audio_export for the butler, which
# waits for a lock in butler_transport_work, while the process graph and the plug-in's threads
# idle. It also corrupted its heap and aborted in glibc's heap check ("double free or corruption",
# "free(): invalid next size") or died of a segmentation fault in 7 of those 60 and 4 of those 90.
# An export took 2 to 7 s there and a Lua script 3 to 8 s, and at a load of 35 over 30 s. A hung
# tool uses no processor time, which a working one does however busy the machine is: a try ends
# once its tool has used under 50 ms of it in 10 s (or after <seconds a try> on the clock, should
# it spin), and a run that hangs or dies on a signal is run again, up to its tries.
#
# try_once <name> <command...>: runs the command, its output in $work/<name>.out and .err, and sets
# $status to its exit status, or to 124 when it was ended as hung.
try_once() {
    local name="$1" pid ticks last=0 quiet=0 elapsed=0
    shift
    "$@" > "$work/$name.out" 2> "$work/$name.err" &
    pid=$!
    while sleep 1; do
        elapsed=$((elapsed + 1))
        # utime + stime of every thread, in clock ticks (100 a second); none once it has ended.
        ticks=$(sed 's/^.*) //' "/proc/$pid/stat" 2> /dev/null | awk '$1 != "Z" { print $12 + $13 }') || ticks=""
        [ -n "$ticks" ] || break
        if [ $((ticks - last)) -ge 5 ]; then
            last=$ticks
            quiet=0
        else
            quiet=$((quiet + 1))
        fi
        if [ "$quiet" -ge 10 ] || [ "$elapsed" -ge "$try_seconds" ]; then
            pkill -TERM -P "$pid" 2> /dev/null || true
            kill -TERM "$pid" 2> /dev/null || true
            sleep 5
            pkill -KILL -P "$pid" 2> /dev/null || true
            kill -KILL "$pid" 2> /dev/null || true
            wait "$pid" 2> /dev/null || true
            status=124
            return
        fi
    done
    status=0
    wait "$pid" || status=$?
}

# tries <tries> <name> <before each try> <command...>: the command's output goes to
# $work/<name>.out and $work/<name>.err; $status is the last try's exit status.
tries() {
    local count="$1" name="$2" prepare="$3" try started
    shift 3
    for try in $(seq "$count"); do
        "$prepare"
        started=$SECONDS
        try_once "$name" "$@"
        echo "$name, try $try of $count: $((SECONDS - started)) s, status $status"
        if [ "$status" -ne 124 ] && [ "$status" -le 128 ]; then
            return
        fi
        if [ "$status" -eq 124 ]; then
            echo "    idle for 10 s, or no end within $try_seconds s:"
        else
            echo "    died on signal $((status - 128)):"
        fi
        cat "$work/$name.out" "$work/$name.err" | sed 's/^/    /'
    done
}
nothing() { :; }

# The headless tools only read the scan cache, and a cache entry counts only when it is strictly
# newer (in whole seconds) than the bundle, so the copy is back-dated before it is scanned. The
# scanner runs the plug-in itself: it gets one try.
cp -r "$bundle" "$VST3_PATH/"
find "$VST3_PATH" -exec touch -h -d '-2 minutes' {} +
tries 1 scan nothing env LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q \
    "$VST3_PATH/$(basename "$bundle")"
[ "$status" -eq 0 ] || fail "the VST3 scanner refused the bundle (status $status)"

# Ardour's threads print while the script does, and a message of theirs can land inside the line
# that holds the marker: the script's output is kept apart from stderr, and the marker may share
# its line.
run_lua() {
    local script="$1" marker="$2" prepare="$3"
    tries "$lua_tries" "$script" "$prepare" ardour7-lua "$here/$script"
    cat "$work/$script.out" "$work/$script.err" | grep -v '^$' | sed 's/^/    /'
    # A crash loses the script's buffered output, so the exit status is all there is to go on.
    grep -qF "$marker" "$work/$script.out" || fail "$script did not finish (ardour7-lua exit status $status)"
}
no_session() { rm -rf "$VANTREL_SESSION_DIR"; }

echo "== create the session"
run_lua create_session.lua "SESSION CREATED" no_session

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
run_lua check_session.lua "SESSION RESTORED" nothing

echo "== render"
no_render() { rm -f "$work/render.wav"; }
tries "$export_tries" export no_render \
    ardour7-export -s "$rate" -b float -o "$work/render.wav" "$VANTREL_SESSION_DIR" "$VANTREL_SESSION_NAME"
[ "$status" -eq 0 ] || { cat "$work/export.out" "$work/export.err"; fail "ardour7-export failed ($status)"; }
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
if [ "$hung_exports" -gt 0 ]; then
    [ "$(cat "$work/bin/runs")" -gt "$hung_exports" ] || fail "the hung exports were not tried again"
    echo "the first $hung_exports exports hung and were tried again"
fi
echo "Ardour rendered the instrument"
