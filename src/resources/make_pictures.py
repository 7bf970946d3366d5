#!/usr/bin/python3
"""Draws the main window's built-in pictures into the folder given.

slider_channel.bmp (bitmap 180) and slider_active.bmp (172): the volume
sliders' groove, 70 x 12, before and behind the level; slider_thumb.bmp
(173): the knob, 9 x 12. The slider makes the colour of each picture's pixel
(0, 0) see-through, so every corner is pure magenta and no drawn pixel is.

busy.gif (GIF 199): the 10 x 10 spinner that plays while the balance is
asked for. The control paints it on the system's button-face colour, so its
background is that grey and the spinner reads on it.
"""
import math
import os
import sys

from PIL import Image, ImageDraw

KEY = (255, 0, 255)
GROOVE = (214, 223, 233)
GROOVE_EDGE = (176, 190, 206)
ACTIVE = (22, 138, 242)
ACTIVE_EDGE = (11, 104, 204)
KNOB = (255, 255, 255)
KNOB_EDGE = (11, 104, 204)
FACE = (240, 240, 240)


def channel(fill, edge):
    img = Image.new("RGB", (70, 12), KEY)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((1, 4, 68, 8), radius=2, fill=fill, outline=edge)
    return img


def thumb():
    # Drawn four times larger and shrunk without smoothing, so the edge stays
    # one hard colour against the see-through key.
    big = Image.new("RGB", (36, 48), KEY)
    d = ImageDraw.Draw(big)
    d.rounded_rectangle((2, 2, 33, 45), radius=12, fill=KNOB_EDGE)
    d.rounded_rectangle((7, 7, 28, 40), radius=8, fill=KNOB)
    return big.resize((9, 12), Image.NEAREST)


def spinner():
    # Eight dots round a ring, the bright one a step further each frame;
    # drawn large and shrunk smoothly so the ten pixels read as a circle.
    frames = []
    steps = 8
    for step in range(steps):
        big = Image.new("RGB", (40, 40), FACE)
        d = ImageDraw.Draw(big)
        for i in range(steps):
            angle = math.pi * 2 * i / steps - math.pi / 2
            x = 20 + 14 * math.cos(angle)
            y = 20 + 14 * math.sin(angle)
            fade = ((step - i) % steps) / steps
            colour = tuple(int(c + (f - c) * fade) for c, f in zip(ACTIVE_EDGE, FACE))
            d.ellipse((x - 5, y - 5, x + 5, y + 5), fill=colour)
        small = big.resize((10, 10), Image.LANCZOS)
        frames.append(small.convert("P", palette=Image.ADAPTIVE, colors=32))
    return frames


def save(img, path, **options):
    img.save(path + ".part", format=options.pop("format"), **options)
    os.replace(path + ".part", path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    save(channel(GROOVE, GROOVE_EDGE), os.path.join(out, "slider_channel.bmp"), format="BMP")
    save(channel(ACTIVE, ACTIVE_EDGE), os.path.join(out, "slider_active.bmp"), format="BMP")
    save(thumb(), os.path.join(out, "slider_thumb.bmp"), format="BMP")
    frames = spinner()
    save(frames[0], os.path.join(out, "busy.gif"), format="GIF", save_all=True,
         append_images=frames[1:], duration=90, loop=0, disposal=1)


if __name__ == "__main__":
    main()
