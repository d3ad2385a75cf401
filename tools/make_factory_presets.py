#!/usr/bin/env python3
"""Writes the factory preset sources: one ".orprs" file per preset and a "packInfo.plist" per pack
under resources/presets/<folder>/, and resources/presets/manifest.txt, which lists the packs in
archive order with their files. The written files are the source of truth and are committed; run
this again only to change the set on purpose, then review the diff.

The sounds are designed in tools/factory/ (recipes in sounds.py, the packs in packs.py). Each
preset's small random details come from a generator seeded by its name, so the output is the same
on every run.

Usage: make_factory_presets.py [--out resources/presets] [--check]
  --check  builds everything in memory and compares with the files on disk (exit 1 on a difference).
"""

import argparse
import os
import random
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from factory.levels import read_levels  # noqa: E402
from factory.packs import DESKTOP_DESCRIPTIONS, PACKS  # noqa: E402
from factory.vocabulary import (CATEGORIES, property_list_style, second_style,  # noqa: E402
                                writer_style)

PACK_SIZES = [4, 64, 64, 51, 40, 32, 32, 32, 25, 24, 21]
START_UP_PRESET = "Electricity"


def seeded(name):
    return random.Random(zlib.crc32(name.encode("utf-8")))


def preset_layout(pack_layout, index):
    """Which file layout a preset uses: "writer", or "plist" (full) / "sparse" (defaults left out)."""
    if pack_layout == "writer":
        return "writer"
    if pack_layout == "mixed" and index % 2 == 0:
        return "writer"
    return "sparse" if index % 4 in (1, 2) else "plist"


def check_preset(name, categories, patch):
    if not name or any(c in name for c in '/"\r\n') or name != name.strip():
        raise ValueError("unusable preset name %r" % name)
    if not 1 <= len(categories) <= 4 or len(set(categories)) != len(categories):
        raise ValueError("%s: needs one to four distinct categories" % name)
    for category in categories:
        if category not in CATEGORIES:
            raise ValueError("%s: unknown category %r" % (name, category))
    arpeggiated = patch["ArpeggiatorState"] == 1
    if arpeggiated != ("arpeggiator" in categories):
        raise ValueError("%s: the arpeggiator category and the arpeggiator switch disagree" % name)
    if arpeggiated and patch["ArpeggiatorSyncMode"] == 0:
        raise ValueError("%s: arpeggios follow the tempo" % name)
    if "mpe" in categories:
        routed = [patch[k] != "None" and patch[a] != 0 for k, a in
                  (("PressureDestination1", "PressureAmount1"), ("SlideDestination1", "SlideAmount1"))]
        if not all(routed):
            raise ValueError("%s: an expressive patch routes pressure and slide" % name)
    if patch["FilterState"] == 0 and patch["Volume"] > -6:
        raise ValueError("%s: an unfiltered patch has no saturation and needs headroom" % name)


def pack_info(folder, name, description, url, maker):
    items = [("PackName", "string", name), ("PackDescription", "string", description)]
    if folder in DESKTOP_DESCRIPTIONS:
        items.append(("PackDescription_desktop", "string", DESKTOP_DESCRIPTIONS[folder]))
    if url:
        items.append(("WebURL", "string", url))
    if maker:
        items.append(("QuorinPack", "true", None))
    return property_list_style(items)


def build():
    """Returns {relative path: bytes} for every source file, and the manifest text."""
    files = {}
    manifest = ["# Factory packs in archive order: a folder line, then its files (written by",
                "# tools/make_factory_presets.py; packImage.png by tools/make_pack_images.py)."]
    seen_names = {}
    seen_sounds = {}
    levels = read_levels()
    if [len(p[6]) for p in PACKS] != PACK_SIZES:
        raise ValueError("pack sizes %s" % [len(p[6]) for p in PACKS])
    for folder, name, description, url, maker, layout, entries in PACKS:
        manifest.append("pack %s" % folder)
        for index, entry in enumerate(entries):
            patch = entry.build(seeded(entry.name), levels.get(entry.name, 0.0))
            check_preset(entry.name, entry.categories, patch)
            key = entry.name.upper()
            if key in seen_names:
                raise ValueError("%s appears twice (%s)" % (entry.name, seen_names[key]))
            seen_names[key] = folder
            sound = tuple(sorted(patch.items()))
            if sound in seen_sounds:
                raise ValueError("%s sounds exactly like %s" % (entry.name, seen_sounds[sound]))
            seen_sounds[sound] = entry.name
            style = preset_layout(layout, index)
            if style == "writer":
                data = writer_style(entry.categories, patch)
            else:
                data = second_style(entry.categories, patch, sparse=(style == "sparse"))
            file_name = entry.name + ".orprs"
            files[folder + "/" + file_name] = data
            manifest.append("file %s" % file_name)
        files[folder + "/packInfo.plist"] = pack_info(folder, name, description, url, maker)
        manifest += ["file packInfo.plist", "file packImage.png"]
    if START_UP_PRESET.upper() not in seen_names or not [p for p in PACKS if p[4] and any(
            e.name == START_UP_PRESET for e in p[6])]:
        raise ValueError("the start-up preset belongs in a maker pack")
    files["manifest.txt"] = ("\n".join(manifest) + "\n").encode("utf-8")
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--out", default=os.path.join(root, "resources", "presets"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    files = build()
    differences = 0
    for path, data in sorted(files.items()):
        target = os.path.join(args.out, path)
        existing = open(target, "rb").read() if os.path.exists(target) else None
        if existing == data:
            continue
        differences += 1
        if args.check:
            print("differs: %s" % path)
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as out:
            out.write(data)
    # A renamed or removed preset leaves no stale file behind.
    for folder, _, names in os.walk(args.out):
        for file_name in names:
            path = os.path.relpath(os.path.join(folder, file_name), args.out).replace(os.sep, "/")
            if file_name.endswith((".orprs", ".plist")) and path not in files:
                differences += 1
                if args.check:
                    print("not generated: %s" % path)
                else:
                    os.remove(os.path.join(folder, file_name))
    presets = sum(1 for p in files if p.endswith(".orprs"))
    print("%d presets in %d packs; %d file(s) %s" % (presets, len(PACKS), differences,
                                                    "differ" if args.check else "written"))
    return 1 if args.check and differences else 0


if __name__ == "__main__":
    sys.exit(main())
