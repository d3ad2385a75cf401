#!/usr/bin/env python3
"""Finds the instrument's own state in a saved Ardour session (the base64 chunk of its VST3
processor, which holds the plug-in's binary XML after the VST3 wrapper's header) and prints the
preset name, the modified mark and the given parameters' values from it.

    saved_state.py <session file> MasterDetune ...
"""
import base64
import struct
import sys
import xml.etree.ElementTree as ET

MAGIC = b"VC2!"


def main():
    session = ET.parse(sys.argv[1]).getroot()
    chunks = [p.find("vst3/chunk") for p in session.iter("Processor") if p.get("name") == "QUORIN Vantrel"]
    if not chunks or chunks[0] is None:
        sys.exit("no saved state of QUORIN Vantrel in the session")
    data = base64.b64decode(chunks[0].text)
    start = data.find(MAGIC)
    if start < 0:
        sys.exit("the saved state holds no binary XML")
    (length,) = struct.unpack_from("<I", data, start + 4)
    state = ET.fromstring(data[start + 8:start + 8 + length].decode("utf-8"))
    print("PresetName", state.get("PresetName"))
    print("HasPresetBeenModified", state.get("HasPresetBeenModified"))
    values = {child.get("id"): child.get("value") for child in state}
    for name in sys.argv[2:]:
        print(name, values.get(name))


if __name__ == "__main__":
    main()
