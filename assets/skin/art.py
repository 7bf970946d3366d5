"""Drawing primitives of the skin generator.

Shapes are drawn four times larger into a coverage mask and scaled down, so
edges are smooth; text is drawn at its final size with the CJK font, which
hints better than a scaled-down rendering.
"""
import math
import struct

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 4  # supersampling factor of the shape masks
FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
_fonts = {}


def font(size):
    if size not in _fonts:
        _fonts[size] = ImageFont.truetype(FONT_FILE, size)
    return _fonts[size]


def canvas(w, h, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), rgba(colour))


def rgba(c, a=None):
    if len(c) == 3:
        c = (c[0], c[1], c[2], 255)
    if a is not None:
        c = (c[0], c[1], c[2], a)
    return tuple(int(v) for v in c)


def mix(a, b, t):
    """Colour between a (t=0) and b (t=1)."""
    a, b = rgba(a), rgba(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def lighten(c, t):
    return mix(c, (255, 255, 255, rgba(c)[3]), t)


def darken(c, t):
    return mix(c, (0, 0, 0, rgba(c)[3]), t)


def no_black(img):
    """Opaque pure black is the nine-part painter's transparent colour: nudge it."""
    px = img.load()
    for y in range(img.height):
        for x in range(img.width):
            p = px[x, y]
            if p[3] == 255 and p[0] == 0 and p[1] == 0 and p[2] == 0:
                px[x, y] = (1, 1, 1, 255)
    return img


# ---------------------------------------------------------------- paints

def vgrad(w, h, stops):
    """A vertical gradient; stops are (position 0..1, colour)."""
    stops = [(p, rgba(c)) for p, c in stops]
    col = Image.new("RGBA", (1, max(h, 1)))
    for y in range(h):
        t = 0.0 if h <= 1 else y / (h - 1)
        for i in range(len(stops) - 1):
            p0, c0 = stops[i]
            p1, c1 = stops[i + 1]
            if t <= p1 or i == len(stops) - 2:
                u = 0.0 if p1 == p0 else min(max((t - p0) / (p1 - p0), 0.0), 1.0)
                col.putpixel((0, y), mix(c0, c1, u))
                break
    return col.resize((max(w, 1), max(h, 1)), Image.NEAREST)


def hgrad(w, h, stops):
    return vgrad(h, w, stops).transpose(Image.TRANSPOSE)


def solid(w, h, colour):
    return Image.new("RGBA", (max(w, 1), max(h, 1)), rgba(colour))


# ---------------------------------------------------------------- masks

class Mask:
    """A coverage mask drawn at SS times the size, in final-pixel coordinates."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.big = Image.new("L", (w * SS, h * SS), 0)
        self.d = ImageDraw.Draw(self.big)

    @staticmethod
    def _s(v):
        return v * SS

    def _box(self, box):
        x0, y0, x1, y1 = box
        return [x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1]

    def rrect(self, box, r, value=255):
        if r <= 0:
            self.d.rectangle(self._box(box), fill=value)
        else:
            self.d.rounded_rectangle(self._box(box), radius=r * SS, fill=value)
        return self

    def rect(self, box, value=255):
        return self.rrect(box, 0, value)

    def ellipse(self, box, value=255):
        self.d.ellipse(self._box(box), fill=value)
        return self

    def ring(self, box, width, value=255):
        self.d.ellipse(self._box(box), outline=value, width=max(1, int(round(width * SS))))
        return self

    def rring(self, box, r, width, value=255):
        self.d.rounded_rectangle(self._box(box), radius=r * SS, outline=value,
                                 width=max(1, int(round(width * SS))))
        return self

    def polygon(self, pts, value=255):
        self.d.polygon([(x * SS, y * SS) for x, y in pts], fill=value)
        return self

    def line(self, pts, width, value=255, round_caps=True):
        big = [(x * SS, y * SS) for x, y in pts]
        wd = max(1, int(round(width * SS)))
        self.d.line(big, fill=value, width=wd, joint="curve")
        if round_caps:
            r = wd / 2.0
            for x, y in (big[0], big[-1]):
                self.d.ellipse([x - r, y - r, x + r, y + r], fill=value)
        return self

    def arc(self, box, start, end, width, value=255):
        self.d.arc(self._box(box), start, end, fill=value, width=max(1, int(round(width * SS))))
        return self

    def pieslice(self, box, start, end, value=255):
        self.d.pieslice(self._box(box), start, end, fill=value)
        return self

    def clear(self, draw):
        """Cut: draw into the mask with 0."""
        draw(self, 0)
        return self

    def image(self):
        return self.big.resize((self.w, self.h), Image.LANCZOS)


def paint(img, mask, paint_, offset=(0, 0)):
    """Composites a paint (colour or image) through a coverage mask onto img."""
    m = mask.image() if isinstance(mask, Mask) else mask
    if isinstance(paint_, Image.Image):
        layer = paint_.copy()
        if layer.size != m.size:
            layer = layer.resize(m.size)
    else:
        layer = solid(m.size[0], m.size[1], paint_)
    a = ImageChops.multiply(layer.getchannel("A"), m)
    layer.putalpha(a)
    img.alpha_composite(layer, dest=offset)
    return img


def shadow(img, mask, colour=(0, 0, 0, 60), blur=2.0, offset=(0, 1)):
    """A soft shadow of a mask, under what is drawn next."""
    m = mask.image() if isinstance(mask, Mask) else mask
    pad = int(math.ceil(blur * 3))
    big = Image.new("L", (m.size[0] + 2 * pad, m.size[1] + 2 * pad), 0)
    big.paste(m, (pad, pad))
    big = big.filter(ImageFilter.GaussianBlur(blur))
    lay = solid(big.size[0], big.size[1], colour)
    lay.putalpha(ImageChops.multiply(lay.getchannel("A"), big))
    tmp = canvas(img.width + 2 * pad, img.height + 2 * pad)
    tmp.alpha_composite(lay, dest=(offset[0] + 0, offset[1] + 0))
    img.alpha_composite(tmp.crop((pad, pad, pad + img.width, pad + img.height)))
    return img


def rrect(img, box, r, fill, outline=None, width=1.0):
    """A rounded rectangle; fill may be a colour or a gradient image of the box's size."""
    w, h = img.size
    if outline is not None:
        m = Mask(w, h).rrect(box, r)
        paint(img, m, _fit(fill_or(outline), box, w, h))
        inner = (box[0] + width, box[1] + width, box[2] - width, box[3] - width)
        m2 = Mask(w, h).rrect(inner, max(r - width, 0))
        paint(img, m2, _fit(fill, inner, w, h))
    else:
        m = Mask(w, h).rrect(box, r)
        paint(img, m, _fit(fill, box, w, h))
    return img


def fill_or(c):
    return c


def _fit(fill, box, w, h):
    """Places a gradient image made for a box onto a full-size layer."""
    if not isinstance(fill, Image.Image):
        return fill
    layer = canvas(w, h)
    x0, y0 = int(math.floor(box[0])), int(math.floor(box[1]))
    bw = max(1, int(math.ceil(box[2])) - x0)
    bh = max(1, int(math.ceil(box[3])) - y0)
    layer.paste(fill.resize((bw, bh)), (x0, y0))
    return layer


def _over(img, draw):
    """Lays what `draw` draws over img: a see-through line tints what is
    under it (drawn straight into img it would replace it, and the window
    behind would show through)."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    draw(ImageDraw.Draw(layer))
    img.alpha_composite(layer)


def hline(img, x0, x1, y, colour):
    _over(img, lambda d: d.line([(x0, y), (x1 - 1, y)], fill=rgba(colour)))


def vline(img, x, y0, y1, colour):
    _over(img, lambda d: d.line([(x, y0), (x, y1 - 1)], fill=rgba(colour)))


def frame(img, box, colour):
    _over(img, lambda d: d.rectangle([box[0], box[1], box[2] - 1, box[3] - 1], outline=rgba(colour)))


# ---------------------------------------------------------------- text

def text_size(s, size):
    f = font(size)
    l, t, r, b = f.getbbox(s)
    return r - l, b - t, l, t


def text(img, xy, s, size, colour, anchor="la"):
    """Text at a point; anchor as in Pillow ("mm" centre, "la" left-ascender...)."""
    d = ImageDraw.Draw(img)
    d.text(xy, s, font=font(size), fill=rgba(colour), anchor=anchor)
    return img


def text_centre(img, box, s, size, colour, dy=0):
    cx = (box[0] + box[2]) / 2.0
    cy = (box[1] + box[3]) / 2.0 + dy
    return text(img, (cx, cy), s, size, colour, anchor="mm")


def text_shadowed(img, xy, s, size, colour, shadow_colour=(0, 0, 0, 70), anchor="la"):
    lay = canvas(img.width, img.height)
    text(lay, (xy[0], xy[1] + 1), s, size, shadow_colour, anchor)
    lay = lay.filter(ImageFilter.GaussianBlur(0.8))
    img.alpha_composite(lay)
    return text(img, xy, s, size, colour, anchor)


# ---------------------------------------------------------------- files

def save_png(img, path):
    img.save(path, "PNG", optimize=True)


def save_bmp(img, path, background=(255, 255, 255)):
    """An opaque 24-bit Windows bitmap; transparent parts take the background."""
    base = Image.new("RGBA", img.size, rgba(background))
    base.alpha_composite(img.convert("RGBA"))
    base.convert("RGB").save(path, "BMP")


def save_ico(images, path):
    """A classic icon file: one 32-bit image with an AND mask per size.

    Written by hand so that every reader (LoadImage on any Windows, Wine)
    takes it; PNG-compressed entries are not understood everywhere.
    """
    entries = []
    for im in images:
        im = im.convert("RGBA")
        w, h = im.size
        px = im.load()
        xor = bytearray()
        for y in range(h - 1, -1, -1):
            for x in range(w):
                r, g, b, a = px[x, y]
                xor += bytes((b, g, r, a))
        stride = ((w + 31) // 32) * 4
        andm = bytearray()
        for y in range(h - 1, -1, -1):
            row = bytearray(stride)
            for x in range(w):
                if px[x, y][3] == 0:
                    row[x // 8] |= 0x80 >> (x % 8)
            andm += row
        header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(andm), 0, 0, 0, 0)
        entries.append((w, h, header + bytes(xor) + bytes(andm)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for w, h, data in entries:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, _, data in entries:
        out += data
    with open(path, "wb") as f:
        f.write(out)


def save_gif(frames, path, delay_ms=None, transparent=False):
    """A GIF; several frames make an animation that loops with the given delay."""
    pal = []
    for fr in frames:
        rgb = Image.new("RGBA", fr.size, (255, 255, 255, 255))
        rgb.alpha_composite(fr)
        q = rgb.convert("RGB").quantize(colors=255 if transparent else 256, method=Image.MEDIANCUT)
        if transparent:
            # Index 255 marks the pixels that stay see-through.
            alpha = fr.getchannel("A").point(lambda a: 255 if a < 128 else 0)
            p = q.getpalette()[:255 * 3]
            p += [255, 0, 255]
            q.putpalette(p)
            q.paste(255, mask=alpha)
        pal.append(q)
    kw = {}
    if transparent:
        kw["transparency"] = 255
    if len(pal) > 1:
        pal[0].save(path, "GIF", save_all=True, append_images=pal[1:], duration=delay_ms,
                    loop=0, disposal=2, **kw)
    else:
        pal[0].save(path, "GIF", **kw)
