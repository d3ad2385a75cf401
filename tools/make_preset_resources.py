#!/usr/bin/env python3
"""Builds the preset resources that the plug-in embeds: a small factory preset archive and the
USER folder's picture. Deterministic: the same script gives the same bytes.

Usage: make_preset_resources.py --archive OUT.zip --user-image OUT.png

The archive has the factory layout: the root folder entry "Presets/", one other root file (which
the listing skips), then per pack its folder entry followed by its preset files (".orprs"),
"packInfo.plist" and "packImage.png". Every picture is drawn here.
"""

import argparse
import math
import struct
import zipfile
import zlib

FIXED_DATE = (1980, 1, 1, 0, 0, 0)


# --- pictures ---------------------------------------------------------------------------------

def png_bytes(width, height, pixels, channels):
    """pixels: list of rows, each a bytes object of width * channels."""
    colour_type = 6 if channels == 4 else 2

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def coverage(inside, x, y, samples=3):
    """Fraction of a pixel covered by a shape, by supersampling."""
    hits = 0
    for sy in range(samples):
        for sx in range(samples):
            if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def smiling_face(size):
    """A white smiling face on a transparent background."""
    c = size / 2.0
    outer, ring = size * 0.46, size * 0.035
    eye_r, eye_dx, eye_y = size * 0.045, size * 0.15, size * 0.38
    mouth_r, mouth_y, mouth_w = size * 0.22, size * 0.5, size * 0.035

    def inside(px, py):
        d = math.hypot(px - c, py - c)
        if abs(d - (outer - ring)) <= ring:
            return True
        if math.hypot(px - (c - eye_dx), py - eye_y) <= eye_r or math.hypot(px - (c + eye_dx), py - eye_y) <= eye_r:
            return True
        m = math.hypot(px - c, py - mouth_y)
        return py > mouth_y + size * 0.04 and abs(m - mouth_r) <= mouth_w

    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            a = coverage(inside, x, y)
            row += bytes((255, 255, 255, int(round(a * 255))))
        rows.append(bytes(row))
    return png_bytes(size, size, rows, 4)


def pack_picture(size, top, bottom, accent):
    """A vertical gradient with a sine line across it."""
    rows = []
    for y in range(size):
        t = y / (size - 1)
        base = [int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3)]
        row = bytearray()
        for x in range(size):
            wave = size * 0.5 + size * 0.25 * math.sin(2 * math.pi * x / size * 2)
            row += bytes(accent if abs(y - wave) < size * 0.02 else base)
        rows.append(bytes(row))
    return png_bytes(size, size, rows, 3)


# --- preset and pack files ------------------------------------------------------------------------

def writer_style_preset(categories, entries):
    """The plug-in's own layout: two-space indentation, CR LF, keys in parameter-ID order."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "", '<plist version="1.0">', "  <dict>"]
    if categories:
        lines += ["    <key>Categories</key>", "    <array>"]
        lines += ["      <string>%s</string>" % c for c in categories]
        lines += ["    </array>"]
    for key, kind, value in sorted(entries):
        lines += ["    <key>%s</key>" % key, "    <%s>%s</%s>" % (kind, escape(value), kind)]
    lines += ["  </dict>", "</plist>"]
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


def property_list_style(entries):
    """The other usual property-list layout: DOCTYPE, tabs, LF, every key sorted."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for key, kind, value in sorted(entries, key=lambda e: e[0]):
        lines.append("\t<key>%s</key>" % key)
        if kind == "array":
            lines.append("\t<array>")
            lines += ["\t\t<string>%s</string>" % escape(v) for v in value]
            lines.append("\t</array>")
        elif kind == "true":
            lines.append("\t<true/>")
        else:
            lines.append("\t<%s>%s</%s>" % (kind, escape(value), kind))
    lines += ["</dict>", "</plist>"]
    return ("\n".join(lines) + "\n").encode("utf-8")


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


ELECTRICITY = writer_style_preset(["lead"], [
    ("Volume", "real", "-8"),
    ("Glide", "real", "35"),
    ("VibratoAmount", "real", "12"),
    ("UnisonVoiceCount", "real", "3"),
    ("UnisonDetune", "real", "18"),
    ("UnisonTarget", "string", "Osc 1 & 2"),
    ("Osc1SquareGain", "real", "-90"),
    ("Osc1SawtoothGain", "real", "-3"),
    ("Osc2Waveform", "real", "0.62"),
    ("Osc2Fine", "real", "7"),
    ("Osc2Gain", "real", "-9"),
    ("FmDestination", "string", "Osc 1"),
    ("AmpAttack", "real", "2"),
    ("AmpRelease", "real", "320"),
    ("EnvelopeDecay", "real", "450"),
    ("EnvelopeSustain", "real", "0.2"),
    ("EnvelopeDestination1", "string", "FilterCutoff"),
    ("EnvelopeAmount1", "real", "40"),
    ("FilterCutoff", "real", "2400"),
    ("FilterResonance", "real", "3"),
    ("LfoSyncRate", "string", "1/8"),
    ("LfoDestination1", "string", "Osc1PulseWidth"),
    ("LfoAmount1", "real", "15"),
])

GLASS_KEYS = property_list_style([
    ("Categories", "array", ["lead", "mpe"]),
    ("Volume", "real", "-10.000000000000000"),
    ("Osc1SquareGain", "real", "-90"),
    ("Osc1TriangleGain", "real", "-1.5"),
    ("Osc2Waveform", "real", "0.25"),
    ("Osc2Octave", "integer", "1"),
    ("Osc2Gain", "real", "-12.5"),
    ("AmpDecay", "real", "900.00000000000000"),
    ("AmpSustain", "real", "0"),
    ("AmpRelease", "real", "700"),
    ("PressureDestination1", "string", "FilterCutoff"),
    ("PressureAmount1", "real", "60"),
    ("FilterCutoff", "real", "3200"),
])

SLOW_TIDE = writer_style_preset(["experimental"], [
    ("Volume", "real", "-9"),
    ("Osc1SquareGain", "real", "-12"),
    ("Osc1NoiseGain", "real", "-30"),
    ("AmpAttack", "real", "1800"),
    ("AmpRelease", "real", "3500"),
    ("FilterCutoff", "real", "900"),
    ("LfoFreeRate", "real", "0.2"),
    ("LfoDestination1", "string", "FilterCutoff"),
    ("LfoAmount1", "real", "35"),
])

PACKS = [
    ("Quorin Basics", [
        ("Electricity.orprs", ELECTRICITY),
        ("packInfo.plist", property_list_style([
            ("PackName", "string", "Quorin Basics"),
            ("PackDescription", "string", "Everyday sounds to start from."),
            ("WebURL", "string", "https://quorin.example/packs/basics"),
            ("QuorinPack", "true", None),
        ])),
        ("Glass Keys .orprs", GLASS_KEYS),
        ("packImage.png", None),
    ], ((20, 40, 70), (0, 120, 170), (238, 226, 223))),
    ("WARM PADS", [
        ("Slow Tide.orprs", SLOW_TIDE),
        ("packImage.png", None),
        ("packInfo.plist", property_list_style([
            ("PackName", "string", "Warm Pads"),
            ("PackDescription", "string", "Slow, wide textures."),
        ])),
    ], ((60, 30, 20), (170, 90, 40), (255, 255, 255))),
]


def write_archive(path):
    with zipfile.ZipFile(path, "w") as archive:
        def add(name, data, compress):
            info = zipfile.ZipInfo(name, FIXED_DATE)
            info.compress_type = zipfile.ZIP_DEFLATED if compress else zipfile.ZIP_STORED
            info.external_attr = (0o40755 << 16) | 0x10 if name.endswith("/") else 0o644 << 16
            info.create_system = 3
            archive.writestr(info, data, compresslevel=9 if compress else None)

        add("Presets/", b"", False)
        add("Presets/About.txt", b"QUORIN Vantrel factory presets.\n", True)
        for folder, files, colours in PACKS:
            add("Presets/%s/" % folder, b"", False)
            for name, data in files:
                if data is None:
                    data = pack_picture(128, *colours)
                add("Presets/%s/%s" % (folder, name), data, True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--archive", required=True)
    parser.add_argument("--user-image", required=True)
    args = parser.parse_args()
    write_archive(args.archive)
    with open(args.user_image, "wb") as out:
        out.write(smiling_face(480))


if __name__ == "__main__":
    main()
