"""Simple line glyphs, drawn in a unit square and scaled to any box.

Each glyph draws coverage into a Mask; the caller decides the colour. Strokes
are given in units of the box size, so one description serves 9 to 48 pixels.
"""
import math

from art import Mask, paint, shadow

GLYPHS = {}


def glyph(name):
    def reg(fn):
        GLYPHS[name] = fn
        return fn
    return reg


class Unit:
    """Maps unit coordinates (0..1) into a box."""

    def __init__(self, box):
        self.x0, self.y0, self.x1, self.y1 = box
        self.s = min(self.x1 - self.x0, self.y1 - self.y0)
        self.cx = (self.x0 + self.x1) / 2.0
        self.cy = (self.y0 + self.y1) / 2.0

    def p(self, u, v):
        return (self.cx + (u - 0.5) * self.s, self.cy + (v - 0.5) * self.s)

    def pts(self, *uv):
        return [self.p(u, v) for u, v in uv]

    def box(self, u0, v0, u1, v1):
        a = self.p(u0, v0)
        b = self.p(u1, v1)
        return (a[0], a[1], b[0], b[1])

    def w(self, t):
        return max(t * self.s, 0.9)


@glyph("close")
def _close(m, u, v=255):
    m.line(u.pts((0.25, 0.25), (0.75, 0.75)), u.w(0.11), v)
    m.line(u.pts((0.75, 0.25), (0.25, 0.75)), u.w(0.11), v)


@glyph("minimize")
def _minimize(m, u, v=255):
    m.line(u.pts((0.24, 0.62), (0.76, 0.62)), u.w(0.11), v)


@glyph("maximize")
def _maximize(m, u, v=255):
    m.rring(u.box(0.24, 0.24, 0.76, 0.76), u.s * 0.06, u.w(0.09), v)


@glyph("restore")
def _restore(m, u, v=255):
    m.rring(u.box(0.22, 0.36, 0.64, 0.78), u.s * 0.04, u.w(0.09), v)
    m.line(u.pts((0.38, 0.22), (0.78, 0.22), (0.78, 0.62)), u.w(0.09), v)


@glyph("skin")
def _skin(m, u, v=255):
    # a T-shirt
    m.polygon(u.pts((0.36, 0.18), (0.18, 0.28), (0.1, 0.46), (0.26, 0.52), (0.28, 0.84),
                    (0.72, 0.84), (0.74, 0.52), (0.9, 0.46), (0.82, 0.28), (0.64, 0.18),
                    (0.58, 0.26), (0.42, 0.26)), v)


@glyph("gear")
def _gear(m, u, v=255):
    cx, cy = u.p(0.5, 0.5)
    r_out, r_in = 0.42 * u.s, 0.3 * u.s
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    m.polygon(pts, v)
    hole = 0.13 * u.s
    m.ellipse((cx - hole, cy - hole, cx + hole, cy + hole), 0 if v else 255)


@glyph("menu")
def _menu(m, u, v=255):
    for y in (0.3, 0.5, 0.7):
        m.line(u.pts((0.24, y), (0.76, y)), u.w(0.09), v)


@glyph("speaker")
def _speaker(m, u, v=255):
    m.polygon(u.pts((0.14, 0.38), (0.3, 0.38), (0.5, 0.2), (0.5, 0.8), (0.3, 0.62), (0.14, 0.62)), v)
    m.arc(u.box(0.36, 0.32, 0.72, 0.68), -50, 50, u.w(0.08), v)
    m.arc(u.box(0.3, 0.18, 0.86, 0.82), -50, 50, u.w(0.08), v)


@glyph("mic")
def _mic(m, u, v=255):
    m.rrect(u.box(0.38, 0.12, 0.62, 0.58), 0.12 * u.s, v)
    m.arc(u.box(0.26, 0.3, 0.74, 0.7), 0, 180, u.w(0.08), v)
    m.line(u.pts((0.5, 0.7), (0.5, 0.84)), u.w(0.08), v)
    m.line(u.pts((0.36, 0.86), (0.64, 0.86)), u.w(0.08), v)


def _chevron(m, u, v, direction, x=0.5, size=0.2, width=0.1):
    d = size
    if direction == "left":
        pts = ((x + d / 2, 0.5 - d), (x - d / 2, 0.5), (x + d / 2, 0.5 + d))
    elif direction == "right":
        pts = ((x - d / 2, 0.5 - d), (x + d / 2, 0.5), (x - d / 2, 0.5 + d))
    elif direction == "up":
        pts = ((0.5 - d, x + d / 2), (0.5, x - d / 2), (0.5 + d, x + d / 2))
    else:
        pts = ((0.5 - d, x - d / 2), (0.5, x + d / 2), (0.5 + d, x - d / 2))
    m.line(u.pts(*pts), u.w(width), v)


@glyph("chevron_left")
def _cl(m, u, v=255):
    _chevron(m, u, v, "left")


@glyph("chevron_right")
def _cr(m, u, v=255):
    _chevron(m, u, v, "right")


@glyph("chevron_down")
def _cd(m, u, v=255):
    _chevron(m, u, v, "down", size=0.18)


@glyph("chevron_up")
def _cu(m, u, v=255):
    _chevron(m, u, v, "up", size=0.18)


@glyph("double_left")
def _dl(m, u, v=255):
    _chevron(m, u, v, "left", x=0.4, size=0.18)
    _chevron(m, u, v, "left", x=0.62, size=0.18)


@glyph("double_right")
def _dr(m, u, v=255):
    _chevron(m, u, v, "right", x=0.38, size=0.18)
    _chevron(m, u, v, "right", x=0.6, size=0.18)


@glyph("arrow_left")
def _al(m, u, v=255):
    m.line(u.pts((0.24, 0.5), (0.78, 0.5)), u.w(0.1), v)
    m.line(u.pts((0.46, 0.28), (0.24, 0.5), (0.46, 0.72)), u.w(0.1), v)


@glyph("arrow_right")
def _ar(m, u, v=255):
    m.line(u.pts((0.22, 0.5), (0.76, 0.5)), u.w(0.1), v)
    m.line(u.pts((0.54, 0.28), (0.76, 0.5), (0.54, 0.72)), u.w(0.1), v)


@glyph("triangle_down")
def _td(m, u, v=255):
    m.polygon(u.pts((0.24, 0.36), (0.76, 0.36), (0.5, 0.66)), v)


@glyph("triangle_right")
def _tr(m, u, v=255):
    m.polygon(u.pts((0.36, 0.24), (0.66, 0.5), (0.36, 0.76)), v)


@glyph("refresh")
def _refresh(m, u, v=255):
    m.arc(u.box(0.2, 0.2, 0.8, 0.8), 50, 320, u.w(0.1), v)
    a = math.radians(320)
    px, py = 0.5 + 0.3 * math.cos(a), 0.5 + 0.3 * math.sin(a)
    dx, dy = -math.sin(a), math.cos(a)   # the way the arc runs at its end
    nx, ny = math.cos(a), math.sin(a)
    m.polygon(u.pts((px + dx * 0.2, py + dy * 0.2), (px + nx * 0.14, py + ny * 0.14),
                    (px - nx * 0.14, py - ny * 0.14)), v)


@glyph("phone")
def _phone(m, u, v=255):
    # a handset: earpiece top left, mouthpiece bottom right, the body curving between
    r = 0.56
    m.arc(u.box(0.8 - r, 0.2 - r, 0.8 + r, 0.2 + r), 92, 178, u.w(0.15), v)
    m.line(u.pts((0.25, 0.12), (0.25, 0.3)), u.w(0.22), v)
    m.line(u.pts((0.7, 0.76), (0.88, 0.76)), u.w(0.22), v)


@glyph("phone_down")
def _phone_down(m, u, v=255):
    # a handset put down: hang up
    m.arc(u.box(0.14, 0.36, 0.86, 0.9), 200, 340, u.w(0.16), v)
    m.rrect(u.box(0.1, 0.48, 0.34, 0.64), 0.05 * u.s, v)
    m.rrect(u.box(0.66, 0.48, 0.9, 0.64), 0.05 * u.s, v)


@glyph("magnifier")
def _magnifier(m, u, v=255):
    m.ring(u.box(0.18, 0.18, 0.64, 0.64), u.w(0.1), v)
    m.line(u.pts((0.6, 0.6), (0.82, 0.82)), u.w(0.13), v)


@glyph("person")
def _person(m, u, v=255):
    m.ellipse(u.box(0.34, 0.14, 0.66, 0.46), v)
    m.pieslice(u.box(0.16, 0.52, 0.84, 1.16), 180, 360, v)


@glyph("person_plus")
def _person_plus(m, u, v=255):
    m.ellipse(u.box(0.22, 0.16, 0.5, 0.44), v)
    m.pieslice(u.box(0.06, 0.52, 0.66, 1.1), 180, 360, v)
    m.line(u.pts((0.78, 0.3), (0.78, 0.62)), u.w(0.09), v)
    m.line(u.pts((0.62, 0.46), (0.94, 0.46)), u.w(0.09), v)


@glyph("group")
def _group(m, u, v=255):
    m.ellipse(u.box(0.52, 0.18, 0.76, 0.42), v)
    m.pieslice(u.box(0.42, 0.48, 0.92, 1.0), 180, 360, v)
    m.ellipse(u.box(0.2, 0.22, 0.48, 0.5), v)
    m.pieslice(u.box(0.06, 0.56, 0.62, 1.12), 180, 360, v)


@glyph("plus")
def _plus(m, u, v=255):
    m.line(u.pts((0.5, 0.24), (0.5, 0.76)), u.w(0.11), v)
    m.line(u.pts((0.24, 0.5), (0.76, 0.5)), u.w(0.11), v)


@glyph("minus")
def _minus(m, u, v=255):
    m.line(u.pts((0.24, 0.5), (0.76, 0.5)), u.w(0.11), v)


@glyph("trash")
def _trash(m, u, v=255):
    m.line(u.pts((0.2, 0.26), (0.8, 0.26)), u.w(0.08), v)
    m.line(u.pts((0.4, 0.18), (0.6, 0.18)), u.w(0.08), v)
    m.polygon(u.pts((0.28, 0.34), (0.72, 0.34), (0.68, 0.84), (0.32, 0.84)), v)


@glyph("pencil")
def _pencil(m, u, v=255):
    m.line(u.pts((0.26, 0.74), (0.7, 0.3)), u.w(0.16), v, round_caps=False)
    m.polygon(u.pts((0.18, 0.82), (0.2, 0.66), (0.34, 0.8)), v)
    m.line(u.pts((0.74, 0.26), (0.8, 0.2)), u.w(0.16), v)


@glyph("camera")
def _camera(m, u, v=255):
    m.rrect(u.box(0.1, 0.3, 0.66, 0.74), 0.08 * u.s, v)
    m.polygon(u.pts((0.68, 0.44), (0.9, 0.32), (0.9, 0.72), (0.68, 0.6)), v)


@glyph("file")
def _file(m, u, v=255):
    m.polygon(u.pts((0.24, 0.12), (0.6, 0.12), (0.78, 0.3), (0.78, 0.88), (0.24, 0.88)), v)
    m.polygon(u.pts((0.58, 0.12), (0.58, 0.32), (0.78, 0.32)), 0 if v else 255)
    for y in (0.48, 0.6, 0.72):
        m.line(u.pts((0.34, y), (0.66, y)), u.w(0.05), 0 if v else 255)


@glyph("folder")
def _folder(m, u, v=255):
    m.polygon(u.pts((0.1, 0.24), (0.4, 0.24), (0.48, 0.32), (0.9, 0.32), (0.9, 0.8), (0.1, 0.8)), v)


@glyph("font")
def _font(m, u, v=255):
    m.line(u.pts((0.22, 0.72), (0.5, 0.14), (0.78, 0.72)), u.w(0.1), v)
    m.line(u.pts((0.34, 0.5), (0.66, 0.5)), u.w(0.08), v)
    m.line(u.pts((0.16, 0.86), (0.84, 0.86)), u.w(0.07), v)


@glyph("smiley")
def _smiley(m, u, v=255):
    m.ring(u.box(0.12, 0.12, 0.88, 0.88), u.w(0.08), v)
    m.ellipse(u.box(0.33, 0.34, 0.43, 0.46), v)
    m.ellipse(u.box(0.57, 0.34, 0.67, 0.46), v)
    m.arc(u.box(0.3, 0.32, 0.7, 0.7), 30, 150, u.w(0.07), v)


@glyph("scissors")
def _scissors(m, u, v=255):
    m.ring(u.box(0.14, 0.58, 0.38, 0.82), u.w(0.07), v)
    m.ring(u.box(0.62, 0.58, 0.86, 0.82), u.w(0.07), v)
    m.line(u.pts((0.34, 0.62), (0.7, 0.14)), u.w(0.07), v)
    m.line(u.pts((0.66, 0.62), (0.3, 0.14)), u.w(0.07), v)


@glyph("clock")
def _clock(m, u, v=255):
    m.ring(u.box(0.12, 0.12, 0.88, 0.88), u.w(0.08), v)
    m.line(u.pts((0.5, 0.28), (0.5, 0.52), (0.66, 0.62)), u.w(0.08), v)


@glyph("envelope")
def _envelope(m, u, v=255):
    m.rrect(u.box(0.12, 0.24, 0.88, 0.76), 0.06 * u.s, v)
    m.line(u.pts((0.16, 0.3), (0.5, 0.56), (0.84, 0.3)), u.w(0.07), 0 if v else 255)


@glyph("calendar_check")
def _calendar(m, u, v=255):
    m.rring(u.box(0.14, 0.2, 0.86, 0.86), 0.08 * u.s, u.w(0.08), v)
    m.rect(u.box(0.14, 0.2, 0.86, 0.38), v)
    m.line(u.pts((0.32, 0.12), (0.32, 0.26)), u.w(0.08), v)
    m.line(u.pts((0.68, 0.12), (0.68, 0.26)), u.w(0.08), v)
    m.line(u.pts((0.34, 0.6), (0.46, 0.72), (0.68, 0.5)), u.w(0.08), v)


@glyph("backspace")
def _backspace(m, u, v=255):
    m.polygon(u.pts((0.08, 0.5), (0.3, 0.24), (0.9, 0.24), (0.9, 0.76), (0.3, 0.76)), v)
    c = 0 if v else 255
    m.line(u.pts((0.46, 0.38), (0.7, 0.62)), u.w(0.07), c)
    m.line(u.pts((0.7, 0.38), (0.46, 0.62)), u.w(0.07), c)


@glyph("check")
def _check(m, u, v=255):
    m.line(u.pts((0.22, 0.52), (0.42, 0.72), (0.8, 0.3)), u.w(0.14), v)


@glyph("bell")
def _bell(m, u, v=255):
    m.pieslice(u.box(0.22, 0.18, 0.78, 0.74), 180, 360, v)
    m.polygon(u.pts((0.22, 0.46), (0.78, 0.46), (0.86, 0.72), (0.14, 0.72)), v)
    m.ellipse(u.box(0.42, 0.72, 0.58, 0.86), v)


@glyph("coin")
def _coin(m, u, v=255):
    m.ring(u.box(0.14, 0.14, 0.86, 0.86), u.w(0.08), v)
    m.line(u.pts((0.36, 0.3), (0.5, 0.48), (0.64, 0.3)), u.w(0.07), v)
    m.line(u.pts((0.5, 0.48), (0.5, 0.72)), u.w(0.07), v)
    m.line(u.pts((0.36, 0.52), (0.64, 0.52)), u.w(0.06), v)
    m.line(u.pts((0.36, 0.62), (0.64, 0.62)), u.w(0.06), v)


@glyph("gift")
def _gift(m, u, v=255):
    m.rect(u.box(0.18, 0.4, 0.82, 0.86), v)
    m.rect(u.box(0.12, 0.3, 0.88, 0.42), v)
    c = 0 if v else 255
    m.rect(u.box(0.46, 0.3, 0.54, 0.86), c)
    m.ring(u.box(0.28, 0.12, 0.5, 0.32), u.w(0.06), v)
    m.ring(u.box(0.5, 0.12, 0.72, 0.32), u.w(0.06), v)


@glyph("star")
def _star(m, u, v=255):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 0.4 if i % 2 == 0 else 0.17
        pts.append((0.5 + r * math.cos(a), 0.53 + r * math.sin(a)))
    m.polygon(u.pts(*pts), v)


@glyph("sync")
def _sync(m, u, v=255):
    m.arc(u.box(0.18, 0.18, 0.82, 0.82), 200, 340, u.w(0.09), v)
    m.arc(u.box(0.18, 0.18, 0.82, 0.82), 20, 160, u.w(0.09), v)
    m.polygon(u.pts((0.7, 0.24), (0.9, 0.34), (0.72, 0.46)), v)
    m.polygon(u.pts((0.3, 0.76), (0.1, 0.66), (0.28, 0.54)), v)


@glyph("voice")
def _voice(m, u, v=255):
    _mic(m, u, v)


@glyph("record")
def _record(m, u, v=255):
    m.rring(u.box(0.18, 0.14, 0.74, 0.86), 0.06 * u.s, u.w(0.07), v)
    for y in (0.34, 0.5, 0.66):
        m.line(u.pts((0.3, y), (0.62, y)), u.w(0.06), v)


@glyph("dot")
def _dot(m, u, v=255):
    m.ellipse(u.box(0.22, 0.22, 0.78, 0.78), v)


@glyph("logo")
def _logo(m, u, v=255):
    # the product mark: a "V" whose right stroke ends in a sound wave
    m.line(u.pts((0.2, 0.26), (0.44, 0.76), (0.7, 0.22)), u.w(0.13), v)
    m.arc(u.box(0.62, 0.1, 0.9, 0.38), -80, 20, u.w(0.06), v)


def draw_glyph(img, name, box, colour, drop=None):
    """Draws a glyph into box; drop is an optional (colour, blur, offset) shadow."""
    m = Mask(img.width, img.height)
    GLYPHS[name](m, Unit(box))
    if drop:
        shadow(img, m, drop[0], drop[1], drop[2])
    paint(img, m, colour)
    return img
