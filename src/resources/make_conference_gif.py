#!/usr/bin/python3
"""Draws the conference window's waiting animation into the folder given.

conference_busy.gif (GIF 1089): 75 x 50, plays at (140, 420) of the conference
window while a group call starts. The control paints it on the system's
button-face colour, so its background is that grey: a handset with three
waves that light up one after another, then fade together.
"""
import os
import sys

from PIL import Image, ImageDraw

FACE = (240, 240, 240)
BLUE = (11, 104, 204)
DIM = (190, 206, 224)
SCALE = 4


def frame(lit):
    w, h = 75 * SCALE, 50 * SCALE
    big = Image.new("RGB", (w, h), FACE)
    d = ImageDraw.Draw(big)
    # The handset: two ear pieces joined by a bent grip.
    s = SCALE
    d.rounded_rectangle((14 * s, 12 * s, 22 * s, 38 * s), radius=4 * s, fill=BLUE)
    d.rounded_rectangle((10 * s, 8 * s, 24 * s, 16 * s), radius=3 * s, fill=BLUE)
    d.rounded_rectangle((10 * s, 34 * s, 24 * s, 42 * s), radius=3 * s, fill=BLUE)
    # Three waves to the right of it, the first `lit` of them bright.
    for i in range(3):
        r = (10 + 8 * i) * s
        cx, cy = 26 * s, 25 * s
        colour = BLUE if i < lit else DIM
        d.arc((cx - r, cy - r, cx + r, cy + r), start=-45, end=45, fill=colour, width=3 * s)
    return big.resize((75, 50), Image.LANCZOS).convert("P", palette=Image.ADAPTIVE, colors=32)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    frames = [frame(n) for n in (0, 1, 2, 3)]
    path = os.path.join(out, "conference_busy.gif")
    frames[0].save(path + ".part", format="GIF", save_all=True, append_images=frames[1:], duration=[200, 200, 200, 500], loop=0,
                   disposal=1)
    os.replace(path + ".part", path)


if __name__ == "__main__":
    main()
