#!/usr/bin/env python3
"""Writes the program's generated icons into the folder given.

tray_scan.ico: 32 x 32, every pixel opaque black, one 32-bit image. The
tray-icon search puts it in the notification area and looks for its pixels,
so it must be exactly this and nothing else.
"""
import os
import struct
import sys


def icon(width, height, bgra):
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0,
                         width * height * 4, 0, 0, 0, 0)
    pixels = bgra * (width * height)
    mask_row = ((width + 31) // 32) * 4
    mask = b"\0" * (mask_row * height)
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                        len(image), 6 + 16)
    return directory + entry + image


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, "tray_scan.ico")
    with open(path + ".part", "wb") as f:
        f.write(icon(32, 32, b"\x00\x00\x00\xff"))
    os.replace(path + ".part", path)


if __name__ == "__main__":
    main()
