#!/usr/bin/env python3
"""Writes a type-0 standard MIDI file (one track, channel 1, 480 ticks per quarter note) from notes
given as NOTE:START:LENGTH[:VELOCITY], with START and LENGTH in seconds at the given tempo.

    tools/write_midi.py phrase.mid 60:0:0.5 64:0.5:0.5:90
"""
import argparse
import struct

TICKS_PER_QUARTER = 480


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def parse_note(text):
    parts = text.split(":")
    if len(parts) not in (3, 4):
        raise argparse.ArgumentTypeError("expected NOTE:START:LENGTH[:VELOCITY], got " + text)
    note, velocity = int(parts[0]), int(parts[3]) if len(parts) == 4 else 100
    start, length = float(parts[1]), float(parts[2])
    if not (0 <= note <= 127 and 1 <= velocity <= 127 and start >= 0 and length > 0):
        raise argparse.ArgumentTypeError("note out of range: " + text)
    return note, start, length, velocity


def write_midi_file(path, notes, bpm=120.0):
    """notes: (note, start seconds, length seconds, velocity) tuples."""
    ticks_per_second = TICKS_PER_QUARTER * bpm / 60.0
    events = []
    for note, start, length, velocity in notes:
        events.append((round(start * ticks_per_second), 0, bytes([0x90, note, velocity])))
        events.append((round((start + length) * ticks_per_second), -1, bytes([0x80, note, 0])))
    # At equal times a note-off comes before a note-on, so repeated notes retrigger.
    events.sort(key=lambda event: (event[0], event[1]))

    microseconds_per_quarter = round(60_000_000 / bpm)
    track = b"\x00\xff\x51\x03" + microseconds_per_quarter.to_bytes(3, "big")
    now = 0
    for time, _, data in events:
        track += variable_length(time - now) + data
        now = time
    track += b"\x00\xff\x2f\x00"

    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_QUARTER))
        out.write(b"MTrk" + struct.pack(">I", len(track)) + track)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output")
    parser.add_argument("notes", nargs="+", type=parse_note)
    parser.add_argument("--bpm", type=float, default=120.0)
    args = parser.parse_args()
    write_midi_file(args.output, args.notes, args.bpm)


if __name__ == "__main__":
    main()
