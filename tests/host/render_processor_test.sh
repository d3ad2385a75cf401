#!/usr/bin/env bash
# The offline renderer's processor mode: the whole plug-in renders a preset by name from a MIDI file,
# a state saved from it renders the same samples, and a bad preset name or state file is refused.
#
# Usage: render_processor_test.sh <vantrel_render> <source root>
set -euo pipefail
render_tool="$1"
root="$2"
fail() { echo "FAILED: $*" >&2; exit 1; }

# A render takes under a second here, beside one busy loop per core too; a hang ends at 20 s with
# timeout's status 124 (137 when it had to be killed). CTest's limit covers the four renders.
render() { timeout -k 5 20 "$render_tool" "$@"; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
cd "$work"

python3 "$root/tools/write_midi.py" phrase.mid 57:0:0.5 60:0.5:0.5 64:1:1
render --mode processor --preset electricity --set MasterDetune=25 --save-state saved.state \
    --midi phrase.mid --duration 3 --out preset.wav | tee preset.txt || fail "the preset's render failed"
render --mode processor --state saved.state --midi phrase.mid --duration 3 --out state.wav \
    || fail "the saved state's render failed"
cmp -s preset.wav state.wav || fail "the saved state renders differently from the preset it was saved from"

peak=$(sed -n 's/.*peak \(-\{0,1\}[0-9.]*\) dBFS.*/\1/p' preset.txt)
python3 -c "import sys; sys.exit(0 if -40.0 < float('$peak') <= 0.0 else 1)" || fail "the render peaks at $peak dBFS"

status=0
render --mode processor --preset "No Such Preset" --midi phrase.mid --out none.wav > /dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "an unknown preset name gave status $status"

head -c 100 /dev/urandom > garbage.state
status=0
render --mode processor --state garbage.state --midi phrase.mid --out none.wav > /dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a garbage state file gave status $status"
echo "the processor mode renders presets and saved states"
