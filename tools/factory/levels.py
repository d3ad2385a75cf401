"""Per-preset level offsets in dB, measured by the audit (tools/calibrate_factory_levels.py) and
added to each recipe's volume."""

import os

LEVELS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "levels.tsv")


def read_levels():
    levels = {}
    if os.path.exists(LEVELS_FILE):
        with open(LEVELS_FILE, encoding="utf-8") as table:
            for line in table:
                if line.startswith("#") or not line.strip():
                    continue
                name, offset = line.rstrip("\n").split("\t")
                levels[name] = float(offset)
    return levels


def write_levels(levels):
    with open(LEVELS_FILE, "w", encoding="utf-8") as table:
        table.write("# preset\tlevel offset in dB (written by tools/calibrate_factory_levels.py)\n")
        for name in sorted(levels):
            table.write("%s\t%g\n" % (name, levels[name]))
