#!/usr/bin/env python3
"""Draws the emoticons of the chat window's picker: Face/1.bmp ... Face/105.bmp.

Each face is a 28 x 28, 24-bit bitmap (the picker draws them 28 x 28 and the
chat box inserts them at their own size). Face n combines one of 15 eye
styles (its column in the picker) with one of 7 mouths, so no two are alike;
a cheek, tear, sweat or anger mark and a head colour add variety.

    make_faces.py OUT_FOLDER
"""
import math
import os
import sys

from PIL import Image, ImageDraw

SIZE = 28
SCALE = 4          # drawn large, then reduced: smooth edges at 28 px
S = SIZE * SCALE
COUNT = 105
EYES = 15
MOUTHS = 7

BACKGROUND = (255, 255, 255)
INK = (92, 52, 18)
HEADS = [
    ((255, 212, 60), (226, 160, 24)),    # sunny yellow
    ((255, 196, 72), (222, 142, 30)),    # warm yellow
    ((255, 150, 120), (214, 92, 70)),    # flushed red
    ((170, 220, 120), (104, 160, 64)),   # queasy green
    ((150, 200, 255), (82, 134, 214)),   # chilly blue
]


def p(v):
    return int(round(v * SCALE))


def ellipse(d, cx, cy, rx, ry, **kw):
    d.ellipse([p(cx - rx), p(cy - ry), p(cx + rx), p(cy + ry)], **kw)


def arc(d, cx, cy, rx, ry, start, end, width=1.4):
    d.arc([p(cx - rx), p(cy - ry), p(cx + rx), p(cy + ry)], start, end,
          fill=INK, width=p(width))


def line(d, points, width=1.4, fill=INK):
    d.line([(p(x), p(y)) for x, y in points], fill=fill, width=p(width), joint="curve")


def heart(d, cx, cy, r, fill):
    ellipse(d, cx - r * 0.5, cy - r * 0.3, r * 0.55, r * 0.55, fill=fill)
    ellipse(d, cx + r * 0.5, cy - r * 0.3, r * 0.55, r * 0.55, fill=fill)
    d.polygon([(p(cx - r * 1.02), p(cy - r * 0.1)), (p(cx + r * 1.02), p(cy - r * 0.1)),
               (p(cx), p(cy + r * 1.0))], fill=fill)


def star(d, cx, cy, r, fill):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append((p(cx + rr * math.cos(a)), p(cy + rr * math.sin(a))))
    d.polygon(pts, fill=fill)


def spiral(d, cx, cy, r):
    pts = []
    for k in range(40):
        t = k / 39.0
        a = t * 3.2 * math.pi
        pts.append((cx + r * t * math.cos(a), cy + r * t * math.sin(a)))
    line(d, pts, width=1.0)


def draw_eyes(d, style, head):
    lx, rx, y = 9.6, 18.4, 11.5
    if style == 0:      # dots
        for x in (lx, rx):
            ellipse(d, x, y, 1.5, 1.9, fill=INK)
    elif style == 1:    # big shiny eyes
        for x in (lx, rx):
            ellipse(d, x, y, 2.6, 3.0, fill=(255, 255, 255), outline=INK, width=p(0.8))
            ellipse(d, x + 0.4, y + 0.5, 1.5, 1.8, fill=INK)
            ellipse(d, x + 0.9, y - 0.3, 0.5, 0.5, fill=(255, 255, 255))
    elif style == 2:    # happy closed arcs
        for x in (lx, rx):
            arc(d, x, y + 1.2, 2.4, 2.2, 200, 340)
    elif style == 3:    # sad closed arcs
        for x in (lx, rx):
            arc(d, x, y - 1.0, 2.4, 2.0, 20, 160)
    elif style == 4:    # wink
        ellipse(d, lx, y, 1.5, 1.9, fill=INK)
        line(d, [(rx - 2.4, y + 0.6), (rx + 2.4, y - 0.4)])
    elif style == 5:    # crosses
        for x in (lx, rx):
            line(d, [(x - 1.8, y - 1.8), (x + 1.8, y + 1.8)], width=1.2)
            line(d, [(x - 1.8, y + 1.8), (x + 1.8, y - 1.8)], width=1.2)
    elif style == 6:    # hearts
        for x in (lx, rx):
            heart(d, x, y, 2.5, (226, 40, 60))
    elif style == 7:    # stars
        for x in (lx, rx):
            star(d, x, y, 2.9, (255, 150, 0))
    elif style == 8:    # sunglasses
        d.rounded_rectangle([p(5.2), p(9.0), p(12.8), p(14.2)], radius=p(1.8), fill=(40, 40, 48))
        d.rounded_rectangle([p(15.2), p(9.0), p(22.8), p(14.2)], radius=p(1.8), fill=(40, 40, 48))
        line(d, [(12.8, 10.2), (15.2, 10.2)], width=1.0, fill=(40, 40, 48))
        line(d, [(6.4, 10.0), (8.2, 10.0)], width=0.7, fill=(200, 200, 210))
    elif style == 9:    # round glasses
        for x in (lx, rx):
            ellipse(d, x, y, 3.3, 3.3, outline=INK, width=p(0.9))
            ellipse(d, x, y + 0.3, 1.1, 1.3, fill=INK)
        line(d, [(lx + 3.3, y), (rx - 3.3, y)], width=0.9)
    elif style == 10:   # angry brows
        for x, s in ((lx, 1), (rx, -1)):
            ellipse(d, x, y + 1.0, 1.4, 1.6, fill=INK)
            line(d, [(x - 2.6 * s, y - 3.4), (x + 2.2 * s, y - 1.2)], width=1.5)
    elif style == 11:   # worried brows
        for x, s in ((lx, 1), (rx, -1)):
            ellipse(d, x, y + 1.0, 1.4, 1.7, fill=INK)
            line(d, [(x - 2.4 * s, y - 1.4), (x + 2.0 * s, y - 3.4)], width=1.2)
    elif style == 12:   # dizzy spirals
        for x in (lx, rx):
            spiral(d, x, y, 2.9)
    elif style == 13:   # sleepy lines
        for x in (lx, rx):
            line(d, [(x - 2.4, y + 0.8), (x + 2.4, y + 0.8)], width=1.3)
        line(d, [(21.0, 3.0), (24.0, 3.0), (21.0, 6.0), (24.0, 6.0)], width=0.9, fill=(80, 110, 200))
    else:               # surprised rings
        for x in (lx, rx):
            ellipse(d, x, y, 2.7, 2.7, fill=(255, 255, 255), outline=INK, width=p(0.9))
            ellipse(d, x, y, 0.9, 0.9, fill=INK)


def draw_mouth(d, style):
    cx, y = 14.0, 19.0
    if style == 0:      # smile
        arc(d, cx, y - 2.5, 5.2, 4.0, 20, 160, width=1.5)
    elif style == 1:    # open grin
        d.chord([p(cx - 6.0), p(y - 5.0), p(cx + 6.0), p(y + 4.6)], 0, 180,
                fill=(150, 40, 40), outline=INK, width=p(0.9))
        d.rectangle([p(cx - 5.0), p(y - 0.3), p(cx + 5.0), p(y + 1.0)], fill=(255, 255, 255))
    elif style == 2:    # frown
        arc(d, cx, y + 3.0, 4.6, 3.4, 200, 340, width=1.5)
    elif style == 3:    # O
        ellipse(d, cx, y + 0.5, 2.2, 2.7, fill=(150, 40, 40), outline=INK, width=p(0.8))
    elif style == 4:    # flat
        line(d, [(cx - 4.0, y + 0.8), (cx + 4.0, y + 0.8)], width=1.5)
    elif style == 5:    # tongue out
        arc(d, cx, y - 2.5, 5.0, 3.8, 20, 160, width=1.4)
        d.chord([p(cx - 2.3), p(y - 0.6), p(cx + 2.9), p(y + 5.0)], 0, 180, fill=(235, 90, 110))
    else:               # wavy
        pts = [(cx - 5.0 + k * 0.5, y + 0.8 + 1.0 * math.sin(k * 0.5 * 1.6)) for k in range(21)]
        line(d, pts, width=1.3)


def draw_extra(d, extra):
    if extra == 1:      # rosy cheeks
        for x in (6.2, 21.8):
            ellipse(d, x, 16.2, 2.2, 1.3, fill=(255, 140, 140))
    elif extra == 2:    # tear
        d.polygon([(p(7.6), p(14.0)), (p(6.3), p(17.8)), (p(8.9), p(17.8))], fill=(80, 160, 240))
        ellipse(d, 7.6, 18.1, 1.35, 1.35, fill=(80, 160, 240))
    elif extra == 3:    # sweat drop
        d.polygon([(p(22.6), p(3.4)), (p(21.0), p(7.8)), (p(24.2), p(7.8))], fill=(110, 190, 250))
        ellipse(d, 22.6, 8.0, 1.65, 1.65, fill=(110, 190, 250))
    elif extra == 4:    # anger mark
        for a in range(4):
            ang = a * math.pi / 2 + math.pi / 4
            x0, y0 = 22.8 + 1.0 * math.cos(ang), 5.0 + 1.0 * math.sin(ang)
            x1, y1 = 22.8 + 3.0 * math.cos(ang), 5.0 + 3.0 * math.sin(ang)
            line(d, [(x0, y0), (x1, y1)], width=1.1, fill=(220, 30, 30))


def face(n):
    i = n - 1
    eyes = i % EYES
    # Row r and column c give a different mouth for every row of a column.
    mouth = (i // EYES + 3 * eyes) % MOUTHS
    extra = (i * 7 + i // EYES) % 5
    head = 0
    if eyes == 10 or mouth == 2 and extra == 4:
        head = 2
    elif eyes == 12:
        head = 3
    elif eyes == 13 and mouth == 4:
        head = 4
    elif i % 4 == 1:
        head = 1
    fill, edge = HEADS[head]

    img = Image.new("RGB", (S, S), BACKGROUND)
    d = ImageDraw.Draw(img)
    ellipse(d, 14.0, 14.4, 12.4, 12.4, fill=(226, 226, 226))  # a soft shadow below
    ellipse(d, 14.0, 14.0, 12.4, 12.4, fill=fill, outline=edge, width=p(1.0))
    ellipse(d, 11.0, 8.0, 5.5, 3.2, fill=tuple(min(255, c + 26) for c in fill))
    draw_eyes(d, eyes, fill)
    draw_mouth(d, mouth)
    draw_extra(d, extra)
    return img.resize((SIZE, SIZE), Image.LANCZOS), (eyes, mouth)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    seen = set()
    for n in range(1, COUNT + 1):
        img, key = face(n)
        if key in seen:
            raise SystemExit("face %d repeats another" % n)
        seen.add(key)
        path = os.path.join(out, "%d.bmp" % n)
        img.save(path + ".part", "BMP")
        os.replace(path + ".part", path)


if __name__ == "__main__":
    main()
