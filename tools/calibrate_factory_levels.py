#!/usr/bin/env python3
"""Balances the factory presets' levels from a finished audit (the .tsv files the plug-in tests
write, one per pack and sample rate): each preset's "Volume" moves so that its RMS (at 44.1 kHz)
reaches the target without its peak (the highest at any audited rate, over the keyboard and as
musicians play, at the other rates and under member-channel bends too, from the tables in the
folder's "keyboard", "playing", "rates" and "bends" subfolders) rising
above the ceiling.
With --lower-only, only presets that peak above the ceiling move, down to it, and every other
level stays as it is. "Volume" is the instrument's last, linear gain stage, so one pass is exact.
The offsets go to tools/factory/levels.tsv, which make_factory_presets.py adds to each recipe's
volume; run that next and review the diff.

Usage: calibrate_factory_levels.py AUDIT_FOLDER [--target-rms -20] [--ceiling -3] [--lower-only]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from factory.levels import LEVELS_FILE, read_levels, write_levels  # noqa: E402
from factory.packs import PACKS  # noqa: E402
from make_factory_presets import seeded  # noqa: E402


# The audit's subfolders of loudest peaks: over the keyboard, as musicians play (part-way
# controllers, repeated and long-held notes, and the top notes at 22.05 kHz), at 32, 176.4 and
# 192 kHz, and under member-channel bends.
PLAYED_FOLDERS = ("keyboard", "playing", "rates", "bends")


def recipe_volumes():
    """Each preset's volume before its level offset."""
    return {e.name: e.build(seeded(e.name))["Volume"] for pack in PACKS for e in pack[6]}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("audit")
    parser.add_argument("--target-rms", type=float, default=-20.0)
    parser.add_argument("--ceiling", type=float, default=-3.0)
    parser.add_argument("--lower-only", action="store_true")
    args = parser.parse_args()
    levels = read_levels()
    volumes = recipe_volumes()
    # The audit names presets as the browser shows them, upper-cased.
    names = {name.upper(): name for name in volumes}
    changed = 0
    peaks = {}
    loudness = {}
    for name in sorted(os.listdir(args.audit)):
        if not name.endswith(".tsv"):
            continue
        with open(os.path.join(args.audit, name), encoding="utf-8") as table:
            next(table)
            for line in table:
                _, shown, _, rate, peak, rms, _, _ = line.rstrip("\n").split("\t")
                preset = names[shown.upper()]
                peaks[preset] = max(peaks.get(preset, -200.0), float(peak))
                if int(rate) == 44100:
                    loudness[preset] = float(rms)
    for played in PLAYED_FOLDERS:
        folder = os.path.join(args.audit, played)
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if not name.endswith(".tsv"):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as table:
                next(table)
                for line in table:
                    _, shown, _, peak, _ = line.rstrip("\n").split("\t")
                    preset = names[shown.upper()]
                    peaks[preset] = max(peaks.get(preset, -200.0), float(peak))
    for preset, peak in sorted(peaks.items()):
        over = args.ceiling - peak
        if args.lower_only:
            if over >= 0.0:
                continue
            delta = over
        else:
            delta = min(args.target_rms - loudness[preset], over)
        # The measured level is that of the volume in force, which stays within -60..12 dB.
        applied = min(max(volumes[preset] + levels.get(preset, 0.0), -60.0), 12.0) - volumes[preset]
        offset = round((applied + delta) * 2.0) / 2.0
        if args.lower_only and offset > applied + delta:
            offset -= 0.5
        if offset != levels.get(preset, 0.0):
            changed += 1
        levels[preset] = offset
    write_levels(levels)
    print("%d preset levels changed in %s" % (changed, LEVELS_FILE))
    return 0


if __name__ == "__main__":
    sys.exit(main())
