#!/usr/bin/env python3
"""Builds the preset resources that the plug-in embeds: the factory preset archive, zipped from the
sources in resources/presets/, and the USER folder's picture. Deterministic: the same sources give
the same bytes (fixed time stamps and attributes, files in manifest order).

Usage: make_preset_resources.py --archive OUT.zip --user-image OUT.png [--sources DIR] [--list-inputs]

The archive's entry order: the root folder entry "Presets/", one other root file (which the
listing skips), then per pack its folder entry followed by its files (presets, "packInfo.plist"
and "packImage.png") as resources/presets/manifest.txt lists them.
"""

import argparse
import os
import sys
import zipfile

FIXED_DATE = (1980, 1, 1, 0, 0, 0)
ROOT_NOTE = (b"QUORIN Vantrel factory sounds. Every preset, pack picture and description in this\n"
             b"archive was designed for this instrument.\n")


def read_manifest(sources):
    """[(folder, [file names])] in archive order."""
    packs = []
    with open(os.path.join(sources, "manifest.txt"), encoding="utf-8") as manifest:
        for line in manifest:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            kind, _, name = line.partition(" ")
            if kind == "pack":
                packs.append((name, []))
            elif kind == "file" and packs:
                packs[-1][1].append(name)
            else:
                raise ValueError("manifest line not understood: %r" % line)
    return packs


def write_archive(path, sources):
    with zipfile.ZipFile(path, "w") as archive:
        def add(name, data, compress):
            info = zipfile.ZipInfo(name, FIXED_DATE)
            info.compress_type = zipfile.ZIP_DEFLATED if compress else zipfile.ZIP_STORED
            info.external_attr = ((0o40755 << 16) | 0x10) if name.endswith("/") else (0o644 << 16)
            info.create_system = 3
            archive.writestr(info, data, compresslevel=9 if compress else None)

        add("Presets/", b"", False)
        add("Presets/ReadMe.txt", ROOT_NOTE, True)
        for folder, files in read_manifest(sources):
            add("Presets/%s/" % folder, b"", False)
            for name in files:
                with open(os.path.join(sources, folder, name), "rb") as source:
                    add("Presets/%s/%s" % (folder, name), source.read(), True)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--archive")
    parser.add_argument("--user-image")
    parser.add_argument("--sources", default=os.path.join(root, "resources", "presets"))
    parser.add_argument("--list-inputs", action="store_true",
                        help="print every source file the resources are built from, one per line")
    args = parser.parse_args()
    user_image = os.path.join(root, "resources", "images", "userFolderImage.png")
    if args.list_inputs:
        print(os.path.join(args.sources, "manifest.txt"))
        for folder, files in read_manifest(args.sources):
            for name in files:
                print(os.path.join(args.sources, folder, name))
        print(user_image)
        return 0
    if not args.archive or not args.user_image:
        parser.error("--archive and --user-image are required")
    write_archive(args.archive, args.sources)
    with open(user_image, "rb") as source, open(args.user_image, "wb") as out:
        out.write(source.read())
    return 0


if __name__ == "__main__":
    sys.exit(main())
