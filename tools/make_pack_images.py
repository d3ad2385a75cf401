#!/usr/bin/env python3
"""Draws the factory pack pictures (resources/presets/<folder>/packImage.png) and the USER folder's
picture (resources/images/userFolderImage.png). Standard library only: PNG through zlib, and one
pack picture as baseline JPEG data under the .png name (the preset browser decodes pack pictures by
content). The pictures are committed; run this again only to change them.

Usage: make_pack_images.py [--root REPOSITORY]
"""

import argparse
import heapq
import math
import os
import struct
import zlib


# --- PNG ------------------------------------------------------------------------------------------

def png_bytes(width, height, rows, channels):
    colour_type = 6 if channels == 4 else 2

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


# --- baseline JPEG --------------------------------------------------------------------------------

LUMA_QUANT = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
              14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
              49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_QUANT = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99,
                47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32


def zigzag_order():
    order = []
    for s in range(15):
        cells = [(y, s - y) for y in range(8) if 0 <= s - y < 8]
        order += cells if s % 2 else cells[::-1]
    return [y * 8 + x for y, x in order]


ZIGZAG = zigzag_order()
DCT = [[(math.sqrt(0.5) if u == 0 else 1.0) * 0.5 * math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)]
       for u in range(8)]


def scaled_quant(table, quality):
    scale = 200 - 2 * quality
    return [min(255, max(1, (q * scale + 50) // 100)) for q in table]


def fdct_quant(block, quant):
    rows = [[sum(block[y * 8 + x] * DCT[u][x] for x in range(8)) for u in range(8)] for y in range(8)]
    out = [0] * 64
    for v in range(8):
        cv = DCT[v]
        for u in range(8):
            value = sum(rows[y][u] * cv[y] for y in range(8))
            out[v * 8 + u] = int(round(value / quant[v * 8 + u]))
    return [out[i] for i in ZIGZAG]


def magnitude(value):
    size = abs(value).bit_length()
    bits = value if value >= 0 else value + (1 << size) - 1
    return size, bits


def huffman_table(frequencies):
    """Code lengths limited to 16 bits as the JPEG standard builds them, with one reserved code so
    that no code is all ones. Returns (bits[1..16], symbols in code order)."""
    heap = [(count, [symbol]) for symbol, count in frequencies.items() if count] + [(1, [256])]
    heapq.heapify(heap)
    sizes = {symbol: 0 for symbol in frequencies}
    sizes[256] = 0
    order = 0
    while len(heap) > 1:
        a, sa = heapq.heappop(heap)
        b, sb = heapq.heappop(heap)
        for symbol in sa + sb:
            sizes[symbol] += 1
        order += 1
        heapq.heappush(heap, (a + b, sa + sb))
    bits = [0] * 33
    for symbol, size in sizes.items():
        if size:
            bits[size] += 1
    i = 32
    while i > 16:
        while bits[i] > 0:
            j = i - 2
            while bits[j] == 0:
                j -= 1
            bits[i] -= 2
            bits[i - 1] += 1
            bits[j + 1] += 2
            bits[j] -= 1
        i -= 1
    while bits[i] == 0:
        i -= 1
    bits[i] -= 1
    ranked = sorted((s for s in sizes if sizes[s] and s != 256), key=lambda s: (sizes[s], s))
    return bits[1:17], ranked


def huffman_codes(bits, symbols):
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[symbols[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


def jpeg_bytes(width, height, rows, quality=88):
    """rows: RGB bytes per row; width and height multiples of 8. Colour 4:4:4."""
    quants = [scaled_quant(LUMA_QUANT, quality), scaled_quant(CHROMA_QUANT, quality)]
    planes = [[], [], []]
    for row in rows:
        for x in range(width):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            planes[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
            planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
            planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)
    blocks = []  # (component, zigzagged coefficients) in interleaved order
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                block = [planes[c][(by + y) * width + bx + x] for y in range(8) for x in range(8)]
                blocks.append((c, fdct_quant(block, quants[0 if c == 0 else 1])))

    def symbols():
        previous = [0, 0, 0]
        for c, coefficients in blocks:
            table = 0 if c == 0 else 1
            diff = coefficients[0] - previous[c]
            previous[c] = coefficients[0]
            size, bits = magnitude(diff)
            yield ("dc", table, size, size, bits)
            run = 0
            last = max([i for i in range(1, 64) if coefficients[i]] or [0])
            for i in range(1, last + 1):
                value = coefficients[i]
                if value == 0:
                    run += 1
                    continue
                while run > 15:
                    yield ("ac", table, 0xF0, 0, 0)
                    run -= 16
                size, bits = magnitude(value)
                yield ("ac", table, (run << 4) | size, size, bits)
                run = 0
            if last < 63:
                yield ("ac", table, 0x00, 0, 0)

    counts = {(k, t): {} for k in ("dc", "ac") for t in (0, 1)}
    for kind, table, symbol, _, _ in symbols():
        counts[(kind, table)][symbol] = counts[(kind, table)].get(symbol, 0) + 1
    tables = {key: huffman_table(freq) for key, freq in counts.items()}
    codes = {key: huffman_codes(*value) for key, value in tables.items()}

    out = bytearray(b"\xff\xd8")
    out += b"\xff\xe0" + struct.pack(">H5sBBBHHBB", 16, b"JFIF\x00", 1, 1, 0, 1, 1, 0, 0)
    for index, quant in enumerate(quants):
        out += b"\xff\xdb" + struct.pack(">HB", 67, index) + bytes(quant[i] for i in ZIGZAG)
    out += b"\xff\xc0" + struct.pack(">HBHHB", 17, 8, height, width, 3)
    out += bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1])
    for (kind, table), (bits, ranked) in tables.items():
        out += b"\xff\xc4" + struct.pack(">HB", 3 + 16 + len(ranked), (0 if kind == "dc" else 0x10) | table)
        out += bytes(bits) + bytes(ranked)
    out += b"\xff\xda" + struct.pack(">HB", 12, 3) + bytes([1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0])
    accumulator, count = 0, 0
    data = bytearray()
    for kind, table, symbol, size, bits in symbols():
        code, length = codes[(kind, table)][symbol]
        accumulator = (accumulator << length) | code
        count += length
        if size:
            accumulator = (accumulator << size) | bits
            count += size
        while count >= 8:
            count -= 8
            byte = (accumulator >> count) & 0xFF
            data.append(byte)
            if byte == 0xFF:
                data.append(0)
        accumulator &= (1 << count) - 1
    if count:
        byte = ((accumulator << (8 - count)) | ((1 << (8 - count)) - 1)) & 0xFF
        data.append(byte)
        if byte == 0xFF:
            data.append(0)
    out += data + b"\xff\xd9"
    return bytes(out)


# --- drawing --------------------------------------------------------------------------------------

def clamp01(x):
    return 0.0 if x < 0.0 else 1.0 if x > 1.0 else x


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def glow(distance, width):
    return math.exp(-(distance / width) ** 2)


def render(size, shader):
    rows = []
    for j in range(size):
        v = (j + 0.5) / size
        row = bytearray()
        for i in range(size):
            r, g, b = shader((i + 0.5) / size, v)
            row += bytes((int(clamp01(r) * 255 + 0.5), int(clamp01(g) * 255 + 0.5), int(clamp01(b) * 255 + 0.5)))
        rows.append(row)
    return rows


def hashed(n):
    """A repeatable pseudo-random number in 0..1 for an integer."""
    n = (n * 2654435761) & 0xFFFFFFFF
    n ^= n >> 15
    n = (n * 2246822519) & 0xFFFFFFFF
    n ^= n >> 13
    return (n & 0xFFFFFF) / float(0x1000000)


def showcase(u, v):
    """A lightning bolt over a waveform, on a deep violet field."""
    base = mix((0.02, 0.03, 0.12), (0.22, 0.05, 0.30), v)
    segment = min(int(v * 7), 6)
    t = v * 7 - segment
    xs = [0.52, 0.40, 0.60, 0.43, 0.62, 0.46, 0.58, 0.50]
    bolt_x = xs[segment] + (xs[segment + 1] - xs[segment]) * t
    d = abs(u - bolt_x)
    core = glow(d, 0.006)
    halo = glow(d, 0.05) * 0.6
    wave = 0.5 + 0.18 * math.sin(u * math.pi * 6) * math.exp(-((u - 0.5) * 2.2) ** 2)
    trace = glow(abs(v - wave), 0.008) * 0.9 + glow(abs(v - wave), 0.04) * 0.25
    c = mix(base, (0.3, 0.75, 1.0), clamp01(halo + trace * 0.8))
    return mix(c, (1.0, 1.0, 0.92), clamp01(core))


def core(u, v):
    """A waveform bent into a ring, with faint guide rings."""
    x, y = u - 0.5, v - 0.5
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    base = mix((0.07, 0.08, 0.09), (0.02, 0.12, 0.14), clamp01(r * 1.6))
    ring = 0.3 + 0.035 * math.sin(a * 8) + 0.015 * math.sin(a * 21)
    line = glow(r - ring, 0.006) + glow(r - ring, 0.035) * 0.35
    guides = sum(glow(r - g, 0.002) * 0.25 for g in (0.16, 0.42, 0.47))
    return mix(base, (0.0, 0.72, 0.97), clamp01(line + guides))


def sub_station(u, v):
    """Slow bass waves stacked low in the frame."""
    base = mix((0.10, 0.02, 0.16), (0.02, 0.0, 0.05), v)
    light = 0.0
    for k in range(6):
        centre = 0.45 + k * 0.085
        y = centre + 0.05 * math.sin(2 * math.pi * u * (0.8 + 0.25 * k) + k)
        light += glow(v - y, 0.01 + 0.003 * k) * (1.0 - k * 0.12)
    return mix(base, (0.85, 0.25, 0.95), clamp01(light))


def lead_foundry(u, v):
    """Molten glow with a saw edge and flying sparks."""
    base = mix((0.95, 0.45, 0.05), (0.15, 0.02, 0.0), clamp01(v * 1.1))
    saw_y = 0.62 - 0.25 * ((u * 3.0) % 1.0)
    edge = glow(v - saw_y, 0.007) + glow(v - saw_y, 0.03) * 0.3
    sparks = 0.0
    cell_u, cell_v = int(u * 24), int(v * 24)
    seed = cell_u * 131 + cell_v
    if hashed(seed) > 0.86:
        cx, cy = (cell_u + hashed(seed + 7)) / 24, (cell_v + hashed(seed + 11)) / 24
        d = abs((u - cx) - (v - cy) * 0.6) + abs((u - cx) + (v - cy)) * 0.3
        sparks = glow(d, 0.004) * (1.0 - v * 0.6)
    return mix(base, (1.0, 0.95, 0.75), clamp01(edge + sparks))


def pulse_grid(u, v):
    """A step grid with lit cells in a rising pattern."""
    n = 12
    cu, cv = int(u * n), int(v * n)
    fu, fv = u * n - cu, v * n - cv
    inside = 0.12 < fu < 0.88 and 0.12 < fv < 0.88
    lit = (cv == n - 1 - ((cu * 5) % n)) or (cv == n - 1 - ((cu * 3 + 4) % n)) or hashed(cu * 17 + cv) > 0.9
    base = (0.04, 0.06, 0.06)
    if not inside:
        return base
    edge = min(fu - 0.12, 0.88 - fu, fv - 0.12, 0.88 - fv)
    shade = clamp01(edge * 20)
    if lit:
        return mix(base, (0.2, 1.0, 0.65), 0.6 + 0.4 * shade)
    return mix(base, (0.12, 0.2, 0.2), shade)


def touch_surface(u, v):
    """Fingerprint ridges, warm and soft."""
    x, y = (u - 0.5) * 1.2, (v - 0.55)
    r = math.hypot(x * 1.0, y * 1.25) + 0.01 * math.sin(8 * math.atan2(y, x))
    ridge = 0.5 + 0.5 * math.cos(r * 110)
    fade = clamp01(1.2 - r * 2.4)
    base = mix((0.35, 0.08, 0.18), (0.10, 0.02, 0.08), v)
    return mix(base, (1.0, 0.62, 0.55), ridge * fade * 0.85)


def drum_circuits(u, v):
    """A drum head with the rings of a strike."""
    x, y = u - 0.5, v - 0.5
    r = math.hypot(x, y)
    base = (0.08, 0.02, 0.02) if r > 0.4 else mix((0.25, 0.04, 0.04), (0.12, 0.02, 0.02), r / 0.4)
    rim = glow(r - 0.4, 0.008)
    hit = math.hypot(x + 0.1, y - 0.08)
    waves = sum(glow(hit - k * 0.06, 0.005) * (1.0 - k * 0.18) for k in range(1, 6)) if r < 0.4 else 0.0
    return mix(base, (1.0, 0.3, 0.2), clamp01(rim + waves))


def signal_fx(u, v):
    """A radial burst."""
    x, y = u - 0.5, v - 0.5
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    rays = max(0.0, math.cos(a * 18 + 3 * math.sin(a * 3))) ** 12 * clamp01(1.0 - r * 1.6)
    centre = glow(r, 0.06)
    base = mix((0.15, 0.12, 0.02), (0.02, 0.02, 0.04), clamp01(r * 2))
    return mix(base, (1.0, 0.85, 0.25), clamp01(rays + centre))


def night_drift(u, v):
    """A moon over drifting mist, with stars."""
    base = mix((0.01, 0.02, 0.08), (0.08, 0.12, 0.25), v)
    moon = math.hypot(u - 0.7, v - 0.28)
    c = mix(base, (0.85, 0.88, 0.95), clamp01((0.085 - moon) * 200))
    c = mix(c, (0.4, 0.45, 0.7), glow(max(moon - 0.085, 0.0), 0.05) * 0.5)
    cell_u, cell_v = int(u * 60), int(v * 60)
    seed = cell_u * 977 + cell_v
    if v < 0.6 and moon > 0.1 and hashed(seed) > 0.93:
        sx, sy = (cell_u + 0.5) / 60, (cell_v + 0.5) / 60
        c = mix(c, (1, 1, 1), glow(math.hypot(u - sx, v - sy), 0.0025) * hashed(seed + 3))
    mist = 0.5 + 0.5 * math.sin(u * 9 + math.sin(v * 13) * 2)
    return mix(c, (0.5, 0.6, 0.8), clamp01((v - 0.65) * 2.5) * mist * 0.45)


def bell_forge(u, v):
    """Sound rings spreading from a bell's mouth."""
    x, y = u - 0.5, v - 0.22
    r = math.hypot(x, y * 1.4)
    base = mix((0.30, 0.18, 0.06), (0.06, 0.03, 0.01), v)
    rings = 0.0
    if y > 0:
        rings = sum(glow(r - 0.12 * k, 0.006) * (1.0 - k * 0.13) for k in range(1, 7))
    depth = (y + 0.14) / 0.18
    half_width = 0.03 + 0.085 * depth ** 2.2 + (0.02 if depth > 0.9 else 0.0)
    bell = clamp01((half_width - abs(x)) * 300) if 0.0 <= depth <= 1.0 else 0.0
    bell = max(bell, clamp01((0.018 - math.hypot(x, y + 0.16)) * 300))
    return mix(mix(base, (1.0, 0.78, 0.4), clamp01(rings)), (0.95, 0.7, 0.3), bell)


def mono_classics(u, v):
    """An oscilloscope trace of a saw wave."""
    base = (0.02, 0.08, 0.04)
    grid = max(glow(((u * 8) % 1.0) - 0.5, 0.02), glow(((v * 8) % 1.0) - 0.5, 0.02))
    grid = 0.0 if abs(((u * 8) % 1.0) - 0.5) > 0.49 and abs(((v * 8) % 1.0) - 0.5) > 0.49 else grid
    lines = 1.0 if min(abs((u * 8) % 1.0), abs((v * 8) % 1.0)) < 0.012 else 0.0
    phase = (u * 2.5) % 1.0
    y = 0.3 + 0.4 * phase
    trace = glow(v - y, 0.006) + glow(v - y, 0.03) * 0.3
    drop = glow(u - (math.floor(u * 2.5) / 2.5), 0.004) if phase < 0.02 or phase > 0.98 else 0.0
    c = mix(base, (0.1, 0.3, 0.15), lines * 0.6)
    return mix(c, (0.5, 1.0, 0.55), clamp01(trace + drop * (0.3 < v < 0.7)))


PICTURES = {
    "QUORIN SHOWCASE": (showcase, 1024, "png"),
    "QUORIN CORE": (core, 480, "png"),
    "SUB STATION": (sub_station, 480, "jpeg"),
    "LEAD FOUNDRY": (lead_foundry, 480, "png"),
    "PULSE GRID": (pulse_grid, 480, "png"),
    "TOUCH SURFACE": (touch_surface, 480, "png"),
    "DRUM CIRCUITS": (drum_circuits, 480, "png"),
    "SIGNAL FX": (signal_fx, 480, "png"),
    "Night Drift": (night_drift, 480, "png"),
    "BELL FORGE": (bell_forge, 480, "png"),
    "Mono Classics": (mono_classics, 480, "png"),
}


def smiling_face(size):
    """White smiling face on a transparent background, edges smoothed by supersampling."""
    c = size / 2.0
    outer, ring = size * 0.44, size * 0.035
    eye_r, eye_dx, eye_y = size * 0.05, size * 0.15, size * 0.38
    mouth_r, mouth_y, mouth_w = size * 0.22, size * 0.5, size * 0.035

    def inside(px, py):
        if abs(math.hypot(px - c, py - c) - outer) <= ring:
            return True
        if math.hypot(px - (c - eye_dx), py - eye_y) <= eye_r or math.hypot(px - (c + eye_dx), py - eye_y) <= eye_r:
            return True
        return py > mouth_y + size * 0.04 and abs(math.hypot(px - c, py - mouth_y) - mouth_r) <= mouth_w

    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            hits = sum(inside(x + (sx + 0.5) / 3, y + (sy + 0.5) / 3) for sy in range(3) for sx in range(3))
            row += bytes((255, 255, 255, int(round(hits / 9 * 255))))
        rows.append(row)
    return png_bytes(size, size, rows, 4)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    for folder, (shader, size, kind) in PICTURES.items():
        rows = render(size, shader)
        data = jpeg_bytes(size, size, rows) if kind == "jpeg" else png_bytes(size, size, rows, 3)
        path = os.path.join(args.root, "resources", "presets", folder, "packImage.png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
        print("%s: %d x %d %s, %d bytes" % (folder, size, size, kind, len(data)))
    path = os.path.join(args.root, "resources", "images", "userFolderImage.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(smiling_face(480))


if __name__ == "__main__":
    main()
