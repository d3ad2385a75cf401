#!/usr/bin/env python3
"""Adds a MIDI file to a saved Ardour 7 session as a region on its first MIDI track, and sets the
session range to cover it, by editing the session file. (Ardour 7.3's Lua cannot create MIDI
sources.) The file is copied into interchange/<session folder>/midifiles/ and becomes a source with the
flags of a recorded one; positions are in Ardour's superclock ticks.

    add_midi_region.py <session folder> <session name> <file.mid> <length in seconds>
"""
import os
import shutil
import sys
import xml.etree.ElementTree as ET


def main():
    folder, name, midi_file, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    session_file = os.path.join(folder, name + ".ardour")
    tree = ET.parse(session_file)
    root = tree.getroot()

    superclocks_per_second = int(root.find("TempoMap").get("superclocks-per-second"))
    length = round(seconds * superclocks_per_second)

    source_name = os.path.basename(midi_file)
    # Ardour names the interchange folder after the session's folder.
    interchange = os.path.basename(os.path.normpath(folder))
    shutil.copyfile(midi_file, os.path.join(folder, "interchange", interchange, "midifiles", source_name))

    next_id = int(root.get("id-counter"))
    source_id, region_id, range_id = (str(next_id + i) for i in range(3))
    root.set("id-counter", str(next_id + 3))

    ET.SubElement(root.find("Sources"), "Source",
                  {"name": source_name, "type": "midi", "flags": "Writable,CanRename", "id": source_id, "origin": ""})

    playlists = [p for p in root.find("Playlists") if p.get("type") == "midi"]
    if not playlists:
        sys.exit("the session has no MIDI playlist")
    ET.SubElement(playlists[0], "Region", {
        "name": os.path.splitext(source_name)[0], "type": "midi", "id": region_id,
        "start": "a0", "length": "a%d@a0" % length, "muted": "0", "opaque": "1", "locked": "0",
        "automatic": "0", "whole-file": "0", "hidden": "0", "layering-index": "0",
        "source-0": source_id, "master-source-0": source_id})

    ET.SubElement(root.find("Locations"), "Location", {
        "id": range_id, "name": "session", "start": "a0", "end": "a%d" % length, "flags": "IsSessionRange",
        "locked": "0", "timestamp": "0", "cue": "0"})

    tree.write(session_file, encoding="UTF-8", xml_declaration=True)


if __name__ == "__main__":
    main()
