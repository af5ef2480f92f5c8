#!/usr/bin/env python3
"""Draws the program's icon, program/zelmont.png (64 x 64, RGBA).

A white shield with a blue "Z" on a blue rounded square, and a red lamp at
its upper right: the program of the alarm panels. Each pixel is the mean of
8 x 8 samples, so that the edges are smooth at every size the desktop shows.
Standard library only; the output is the same on every run.

    python3 src/resources/icon/draw_icon.py
"""
import math
import os
import struct
import zlib

SIZE = 64
SAMPLES = 8

BLUE_TOP = (40, 96, 184)
BLUE_BOTTOM = (20, 56, 120)
WHITE = (250, 250, 250)
Z_BLUE = (24, 64, 140)
RED = (220, 40, 40)
RED_LIGHT = (255, 150, 140)


def in_rounded_square(x, y):
    left, top, right, bottom, r = 2.0, 2.0, 62.0, 62.0, 12.0
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + r), right - r)
    cy = min(max(y, top + r), bottom - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_shield(x, y):
    # Straight sides from the top down to y 36, then a round tip at y 56.
    if y < 10.0 or y > 56.0:
        return False
    half = 16.0
    if y > 36.0:
        t = (y - 36.0) / 20.0
        half = 16.0 * math.sqrt(max(0.0, 1.0 - t * t))
    # The top edge dips a little towards the middle.
    top = 10.0 + 2.5 * (1.0 - (abs(x - 32.0) / 16.0) ** 2) if abs(x - 32.0) <= 16.0 else 99.0
    return abs(x - 32.0) <= half and y >= top


def in_z(x, y):
    if 22.0 <= x <= 42.0 and 18.0 <= y <= 23.5:
        return True
    if 22.0 <= x <= 42.0 and 38.5 <= y <= 44.0:
        return True
    # The diagonal from the top bar's right end to the bottom bar's left end.
    ax, ay, bx, by = 41.0, 23.0, 23.0, 39.0
    dx, dy = bx - ax, by - ay
    length = math.hypot(dx, dy)
    t = ((x - ax) * dx + (y - ay) * dy) / (length * length)
    if not 0.0 <= t <= 1.0:
        return False
    distance = abs((x - ax) * dy - (y - ay) * dx) / length
    return distance <= 3.2 and 18.0 <= y <= 44.0


def in_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    """The colour (r, g, b, a) of one sample point."""
    if in_circle(x, y, 51.0, 13.0, 6.0):
        if in_circle(x, y, 49.5, 11.5, 2.0):
            return RED_LIGHT + (255,)
        if in_circle(x, y, 51.0, 13.0, 4.6):
            return RED + (255,)
        return WHITE + (255,)
    if in_shield(x, y):
        return (Z_BLUE if in_z(x, y) else WHITE) + (255,)
    if in_rounded_square(x, y):
        t = (y - 2.0) / 60.0
        return tuple(round(a + (b - a) * t) for a, b in zip(BLUE_TOP, BLUE_BOTTOM)) + (255,)
    return (0, 0, 0, 0)


def pixel(px, py):
    sums = [0, 0, 0, 0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            r, g, b, a = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            sums[0] += r * a
            sums[1] += g * a
            sums[2] += b * a
            sums[3] += a
    alpha = sums[3]
    if alpha == 0:
        return (0, 0, 0, 0)
    # Colours weighted by their coverage (no dark fringe at the edges).
    return tuple(round(c / alpha) for c in sums[:3]) + (round(alpha / (SAMPLES * SAMPLES)),)


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program", "zelmont.png")
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
