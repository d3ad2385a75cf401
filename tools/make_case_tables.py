#!/usr/bin/env python3
"""Writes plugin/NameCaseTables.h: the simple upper- and lower-case mappings of every code point,
as runs of code points that move by the same amount (every one, or every other one). They are taken
from the C library's C.UTF-8 locale, whose tables are Unicode's simple case mappings (glibc 2.36:
Unicode 14). The product never asks the C library at run time, where the locale of the process
would decide; the table is committed, and this is run again only to move to a later Unicode.

The locale comes with the C library itself (Debian's libc-bin), so a test runs this with --check
on every machine that builds the product.

Usage: make_case_tables.py [--root REPOSITORY] [--check]
  --check  compares the table it would write with plugin/NameCaseTables.h (exit 1 on a difference).
"""

import argparse
import ctypes
import os
import sys

LC_ALL = 6


def mappings():
    libc = ctypes.CDLL("libc.so.6")
    libc.setlocale.restype = ctypes.c_char_p
    libc.setlocale.argtypes = [ctypes.c_int, ctypes.c_char_p]

    if libc.setlocale(LC_ALL, b"C.UTF-8") is None:
        raise SystemExit("the C.UTF-8 locale is not available")

    for name in ("towupper", "towlower"):
        getattr(libc, name).restype = ctypes.c_uint32
        getattr(libc, name).argtypes = [ctypes.c_uint32]

    upper, lower = {}, {}

    for code in range(0x110000):
        if 0xD800 <= code <= 0xDFFF:
            continue
        if (mapped := libc.towupper(code)) != code:
            upper[code] = mapped
        if (mapped := libc.towlower(code)) != code:
            lower[code] = mapped

    return upper, lower


def runs(mapping):
    """[first, last, stride, delta]: a run of stride 2 skips only code points the mapping leaves,
    so that no two runs interleave and a lookup needs only the last run starting at or before it."""
    result = []

    for code in sorted(mapping):
        delta = mapping[code] - code

        if result:
            run = result[-1]
            step = code - run[1]
            if run[3] == delta and (step == run[2] or (run[0] == run[1] and step in (1, 2))):
                if step == 1 or (code - 1) not in mapping:
                    run[1], run[2] = code, step
                    continue

        result.append([code, code, 1, delta])

    return result


def table(name, mapping):
    entries = [f"{{ 0x{first:05x}, 0x{last:05x}, {stride}, {delta:6} }}," for first, last, stride, delta in runs(mapping)]
    lines = [f"inline constexpr CaseRun {name}[] = {{"]
    for i in range(0, len(entries), 3):
        lines.append("    " + " ".join(entries[i:i + 3]))
    lines.append("};")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    root = args.root
    upper, lower = mappings()

    text = "\n".join([
        "// Written by tools/make_case_tables.py: Unicode 14's simple case mappings. Do not edit.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace NameCase",
        "{",
        "/** Code points `first`, `first` + `stride`, ... `last` map to themselves plus `delta`. */",
        "struct CaseRun",
        "{",
        "    char32_t first;",
        "    char32_t last;",
        "    int32_t stride;",
        "    int32_t delta;",
        "};",
        "",
        "// clang-format off",
        table("upperCaseRuns", upper),
        "",
        table("lowerCaseRuns", lower),
        "// clang-format on",
        "} // namespace NameCase",
        "",
    ])

    target = os.path.join(root, "plugin", "NameCaseTables.h")

    if args.check:
        with open(target, encoding="utf-8") as committed:
            if committed.read() != text:
                print("differs: plugin/NameCaseTables.h (run tools/make_case_tables.py and review the diff)")
                return 1
        print("plugin/NameCaseTables.h is as generated")
        return 0

    with open(target, "w", encoding="utf-8") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
