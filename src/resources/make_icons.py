#!/usr/bin/env python3
"""Writes the program's generated icons into the folder given.

tray_scan.ico: 32 x 32, every pixel opaque black, one 32-bit image. The
tray-icon search puts it in the notification area and looks for its pixels,
so it must be exactly this and nothing else.

vonari.ico: the program's own icon (16, 32 and 48 pixels): a white "V" on a
blue rounded square, drawn here so that no picture file is needed.
"""
import math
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


def icon_images(images):
    """An .ico of several (size, bgra bytes bottom-up) images."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    blobs = []
    offset = 6 + 16 * len(images)
    entries = b""
    for size, pixels in images:
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                             size * size * 4, 0, 0, 0, 0)
        mask_row = ((size + 31) // 32) * 4
        blob = header + pixels + b"\0" * (mask_row * size)
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                               len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return directory + entries + b"".join(blobs)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def app_pixel(x, y):
    """Colour (r, g, b, a) at a point of the unit square, y downwards."""
    radius = 0.2
    cx = min(max(x, radius), 1 - radius)
    cy = min(max(y, radius), 1 - radius)
    if math.hypot(x - cx, y - cy) > radius or not (0 <= x <= 1 and 0 <= y <= 1):
        return (0, 0, 0, 0)
    # A V of two strokes meeting low in the middle.
    width = 0.075
    d = min(segment_distance(x, y, 0.27, 0.27, 0.5, 0.74),
            segment_distance(x, y, 0.73, 0.27, 0.5, 0.74))
    if d <= width:
        return (255, 255, 255, 255)
    top, bottom = (64, 158, 255), (22, 104, 220)
    return tuple(int(top[i] + (bottom[i] - top[i]) * y) for i in range(3)) + (255,)


def app_image(size, samples=4):
    rows = []
    for row in range(size - 1, -1, -1):  # bottom-up
        line = b""
        for col in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = app_pixel((col + (sx + 0.5) / samples) / size,
                                           (row + (sy + 0.5) / samples) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if acc[3]:
                r, g, b = (int(acc[i] / acc[3]) for i in range(3))
            else:
                r = g = b = 0
            line += bytes((b, g, r, int(alpha)))
        rows.append(line)
    return b"".join(rows)


def write(path, data):
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "tray_scan.ico"), icon(32, 32, b"\x00\x00\x00\xff"))
    write(os.path.join(out, "vonari.ico"),
          icon_images([(size, app_image(size)) for size in (16, 32, 48)]))


if __name__ == "__main__":
    main()
