#!/usr/bin/env python3
"""Draws the slider bitmaps the controls' tests load from their resources.

  make_test_bitmaps.py OUTDIR

Every picture has a magenta top row: the see-through colour of the tests.
"""
import os
import struct
import sys

MAGENTA = (255, 0, 255)


def bmp(path, width, height, colour):
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = MAGENTA if y == 0 else colour
            row += bytes((b, g, r))
        row += b"\0" * (stride - width * 3)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54))
        f.write(header + pixels)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    bmp(os.path.join(out, "slider_channel.bmp"), 100, 10, (128, 128, 128))
    bmp(os.path.join(out, "slider_active.bmp"), 100, 10, (0, 0, 255))
    bmp(os.path.join(out, "slider_thumb.bmp"), 10, 10, (255, 0, 0))
    bmp(os.path.join(out, "slider_thumb_active.bmp"), 10, 10, (0, 255, 0))
    bmp(os.path.join(out, "slider_thumb_wide.bmp"), 12, 10, (255, 255, 0))
    bmp(os.path.join(out, "slider_thumb_huge.bmp"), 120, 10, (255, 0, 0))
    bmp(os.path.join(out, "arrow_normal.bmp"), 16, 16, (128, 128, 128))
    bmp(os.path.join(out, "arrow_hover.bmp"), 16, 16, (0, 0, 255))
    bmp(os.path.join(out, "arrow_pressed.bmp"), 16, 16, (0, 255, 0))


if __name__ == "__main__":
    main()
