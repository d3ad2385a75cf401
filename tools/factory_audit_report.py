#!/usr/bin/env python3
"""Prints the factory preset audit that the plug-in tests write (one .tsv per pack and sample rate):
every preset's peak, RMS, spectral centroid and DC at each rate, then the spread per category, and
the loudest peaks over the whole keyboard, as musicians play, at the other rates and under
member-channel bends (the tables in the folder's "keyboard", "playing", "rates" and "bends"
subfolders).

Usage: factory_audit_report.py AUDIT_FOLDER [--summary-only]
"""

import os
import statistics
import sys


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        print(__doc__)
        return 2
    folder = args[0]
    files = sorted(f for f in os.listdir(folder) if f.endswith(".tsv")) if os.path.isdir(folder) else []
    if not files:
        print("no audit in %s: run the plug-in tests first" % folder)
        return 1
    rows = []
    for name in files:
        with open(os.path.join(folder, name), encoding="utf-8") as table:
            next(table)
            for line in table:
                pack, preset, categories, rate, peak, rms, centroid, dc = line.rstrip("\n").split("\t")
                rows.append((pack, preset, categories.split(), float(peak), float(rms), float(centroid), int(rate),
                             float(dc)))
    if "--summary-only" not in sys.argv:
        print("%-16s %-22s %-28s %7s %9s %9s %11s %8s" % ("pack", "preset", "categories", "rate", "peak dB", "RMS dB",
                                                          "centroid", "DC dB"))
        for pack, preset, categories, peak, rms, centroid, rate, dc in rows:
            print("%-16s %-22s %-28s %7d %9.1f %9.1f %9.0f Hz %8.1f" % (pack, preset, " ".join(categories), rate, peak,
                                                                           rms, centroid, dc))
        print()
    print("%d presets and rates. Spread per category (min / median / max):" % len(rows))
    print("%-13s %5s  %-22s %-22s %-24s" % ("category", "count", "peak dBFS", "RMS dBFS", "centroid Hz"))
    for category in sorted({c for row in rows for c in row[2]}):
        members = [row for row in rows if category in row[2]]

        def spread(index, fmt):
            values = [row[index] for row in members]
            return " / ".join(fmt % v for v in (min(values), statistics.median(values), max(values)))

        print("%-13s %5d  %-22s %-22s %-24s" % (category, len(members), spread(3, "%.1f"), spread(4, "%.1f"),
                                               spread(5, "%.0f")))
    for played, heading in (("keyboard", "over the keyboard"), ("playing", "as musicians play"),
                            ("rates", "at 32, 176.4 and 192 kHz"), ("bends", "under member-channel bends")):
        played_folder = os.path.join(folder, played)
        loudest = []
        for name in sorted(f for f in os.listdir(played_folder) if f.endswith(".tsv")) \
                if os.path.isdir(played_folder) else []:
            with open(os.path.join(played_folder, name), encoding="utf-8") as table:
                next(table, None)
                for line in table:
                    pack, preset, rate, peak, where = line.rstrip("\n").split("\t")
                    loudest.append((float(peak), preset, int(rate), where))
        if loudest:
            loudest.sort(reverse=True)
            print()
            print("%d presets and rates %s; the loudest:" % (len(loudest), heading))
            for peak, preset, rate, where in loudest[:10]:
                print("%-22s %7d %9.1f  %s" % (preset, rate, peak, where))
    return 0


if __name__ == "__main__":
    sys.exit(main())
