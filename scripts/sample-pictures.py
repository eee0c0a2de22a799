#!/usr/bin/env python3
# Writes the sample product's pictures: examples/sample/splash.tga (the
# wizard's 130 x 300 side image: TGA type 10, 32 bits, bottom row first) and
# examples/sample/header.ico (32 x 32, 32-bit colour with alpha). Both are
# committed; run this only to change them. Needs nothing but Python 3.
import math
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "sample")
SAMPLES = 4  # per axis, for smooth edges


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def mark_coverage(x, y, cx, cy, scale):
    """How much of pixel (x, y) the mark covers: a ring with a tail, a "Q"."""
    inside = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            px = (x + (sx + 0.5) / SAMPLES - cx) / scale
            py = (y + (sy + 0.5) / SAMPLES - cy) / scale
            r = math.hypot(px, py)
            ring = 0.70 <= r <= 1.0
            # The tail: a bar from the ring's lower right outwards.
            t = (px * 0.7071 + py * 0.7071)
            d = abs(px * 0.7071 - py * 0.7071)
            tail = 0.55 <= t <= 1.45 and d <= 0.15
            inside += ring or tail
    return inside / (SAMPLES * SAMPLES)


def splash():
    width, height = 130, 300
    top, bottom = (20, 48, 92), (36, 122, 148)
    white = (255, 255, 255)
    rows = []
    for y in range(height):
        ground = mix(top, bottom, y / (height - 1))
        row = []
        for x in range(width):
            c = mark_coverage(x, y, 65, 96, 30)
            row.append(mix(ground, white, c * 0.92))
        # A thin light line under the mark.
        if y == 150:
            row = [mix(p, white, 0.35) if 25 <= i < 105 else p for i, p in enumerate(row)]
        rows.append(row)
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, width, height, 32, 8)
    pixels = [p for row in reversed(rows) for p in row]  # bottom row first
    out = bytearray(header)
    i = 0
    while i < len(pixels):
        run = 1
        while run < 128 and i + run < len(pixels) and pixels[i + run] == pixels[i]:
            run += 1
        if run > 1:
            r, g, b = pixels[i]
            out += bytes([127 + run, b, g, r, 255])
            i += run
            continue
        raw = 1
        while (raw < 128 and i + raw < len(pixels) and
               (i + raw + 1 >= len(pixels) or pixels[i + raw + 1] != pixels[i + raw])):
            raw += 1
        out.append(raw - 1)
        for r, g, b in pixels[i:i + raw]:
            out += bytes([b, g, r, 255])
        i += raw
    return bytes(out)


def icon():
    size = 32
    blue, white = (26, 84, 128), (255, 255, 255)
    colour = bytearray()
    mask_rows = []
    for y in reversed(range(size)):  # bottom row first
        mask = 0
        for x in range(size):
            disc = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = x + (sx + 0.5) / SAMPLES - 16
                    py = y + (sy + 0.5) / SAMPLES - 16
                    disc += math.hypot(px, py) <= 15.5
            alpha = round(255 * disc / (SAMPLES * SAMPLES))
            r, g, b = mix(blue, white, mark_coverage(x, y, 14.5, 14.5, 9.5))
            colour += bytes([b, g, r, alpha])
            if alpha == 0:
                mask |= 1 << (31 - x)
        mask_rows.append(struct.pack(">I", mask))
    image = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                        len(colour) + 4 * size, 0, 0, 0, 0) + bytes(colour) + b"".join(mask_rows)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32,
                                                           len(image), 22)
    return directory + image


if __name__ == "__main__":
    for name, data in (("splash.tga", splash()), ("header.ico", icon())):
        with open(os.path.join(ROOT, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")
