"""What every picture of the skin looks like.

Each function returns a Pillow image at the exact size the windows draw it.
The look: a fresh colour band on top, white panels, rounded corners, soft
gradients, white line glyphs on colour and coloured glyphs on white.
"""
import math

from PIL import Image, ImageDraw, ImageFilter

from art import (Mask, canvas, darken, frame, hline, lighten, mix, no_black, paint, rgba,
                 rrect, shadow, solid, text, text_centre, text_shadowed, text_size, vgrad,
                 vline)
from glyphs import Unit, GLYPHS, draw_glyph

WHITE = (255, 255, 255)
INK = (51, 51, 51)
MUTED = (128, 138, 150)
LINE = (214, 223, 233)
PANEL = (247, 250, 253)
RED = (232, 64, 64)
GREEN = (46, 184, 100)
GLYPH_DROP = ((0, 0, 0, 80), 0.7, (0, 1))

STATES = ("normal", "over", "down")


# ---------------------------------------------------------------- shared pieces

def header(w, h, p, top=None, bottom=None):
    return vgrad(w, h, [(0, top or p.header_top), (1, bottom or p.header_bottom)])


def header_at(p, y, span=128):
    """The colour of the main header gradient at row y, so bands match it."""
    t = min(max(y / float(span - 1), 0.0), 1.0)
    return mix(p.header_top, p.header_bottom, t)


def band(img, box, p, span=None, decorate=True):
    """A colour band with soft light circles, the program's signature header."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    g = vgrad(w, h, [(0, header_at(p, 0, span or h)), (1, header_at(p, h - 1, span or h))])
    layer = canvas(img.width, img.height)
    layer.paste(g, (x0, y0))
    if decorate and w > 80:
        m = Mask(img.width, img.height)
        r = h * 1.1
        m.ellipse((x1 - r * 0.9, y0 - r * 0.7, x1 - r * 0.9 + 2 * r, y0 - r * 0.7 + 2 * r), 36)
        r2 = h * 0.7
        m.ellipse((x1 - r * 1.5 - r2, y0 + h * 0.35, x1 - r * 1.5 + r2, y0 + h * 0.35 + 2 * r2), 22)
        clip = Image.new("L", img.size, 0)
        ImageDraw.Draw(clip).rectangle([x0, y0, x1 - 1, y1 - 1], fill=255)
        mi = m.image()
        from PIL import ImageChops
        paint(layer, ImageChops.multiply(mi, clip), WHITE)
    img.alpha_composite(layer)
    hline(img, x0, x1, y0, rgba(lighten(header_at(p, 0), 0.25)))
    return img


def border(img, colour):
    frame(img, (0, 0, img.width, img.height), colour)
    return img


def card(img, box, r=6, fill=WHITE, line=LINE, drop=True):
    if drop:
        m = Mask(img.width, img.height).rrect(box, r)
        shadow(img, m, (20, 50, 90, 36), 2.2, (0, 1))
    rrect(img, box, r, fill, outline=line)
    return img


def field(img, box, p, r=4):
    """The frame an edit control sits in."""
    rrect(img, box, r, WHITE, outline=(200, 210, 222))
    return img


def glyph_on(img, name, box, colour, drop=None):
    return draw_glyph(img, name, box, colour, drop)


def logo_mark(img, box, p, on_colour=True):
    """The product mark: a rounded tile with the V glyph."""
    x0, y0, x1, y1 = box
    fill = WHITE if on_colour else vgrad(int(x1 - x0), int(y1 - y0), [(0, p.header_top), (1, p.header_bottom)])
    rrect(img, box, (x1 - x0) * 0.24, fill)
    glyph_on(img, "logo", (x0 + (x1 - x0) * 0.1, y0 + (y1 - y0) * 0.1, x1 - (x1 - x0) * 0.1, y1 - (y1 - y0) * 0.1),
             p.primary if on_colour else WHITE)
    return img


def wordmark(img, xy, p, size=28):
    text_shadowed(img, xy, "Vonari", size, WHITE, (0, 40, 90, 70))
    return img


# ---------------------------------------------------------------- buttons

def title_button(name, state, danger=False):
    """25 x 18 title-strip buttons: a white glyph that sits on any band."""
    img = canvas(25, 18)
    if state == "over":
        rrect(img, (1, 1, 24, 17), 3, (232, 48, 48, 235) if danger else (255, 255, 255, 60))
    elif state == "down":
        rrect(img, (1, 1, 24, 17), 3, (190, 30, 30, 245) if danger else (0, 0, 0, 46))
    glyph_on(img, name, (7, 3.5, 18, 14.5), WHITE, GLYPH_DROP)
    return img


def push_button(w, h, state, base, r=4, label=None, size=13, glyph=None, label_colour=WHITE,
                background=None):
    """A filled button with a gentle gradient; three clearly different states."""
    img = canvas(w, h, background or (0, 0, 0, 0))
    if state == "normal":
        top, bottom, edge = lighten(base, 0.14), base, darken(base, 0.1)
    elif state == "over":
        top, bottom, edge = lighten(base, 0.3), lighten(base, 0.12), base
    elif state == "down":
        top, bottom, edge = darken(base, 0.16), darken(base, 0.04), darken(base, 0.24)
    else:  # disabled
        top, bottom, edge = (214, 219, 225), (198, 204, 212), (184, 190, 198)
    body = (0.5, 0.5, w - 0.5, h - 1.0)
    if state in ("normal", "over"):
        m = Mask(w, h).rrect((0.5, 1.2, w - 0.5, h - 0.2), r)
        paint(img, m, (0, 0, 0, 34))
    rrect(img, body, r, vgrad(w, h, [(0, top), (1, bottom)]), outline=edge)
    if state in ("normal", "over"):
        hline(img, int(r), int(w - r), 1, rgba(WHITE, 60))
    cy = (h - 1) / 2.0 + (1 if state == "down" else 0)
    if glyph and label:
        tw = text_size(label, size)[0]
        gs = size + 2
        total = gs + 4 + tw
        x = (w - total) / 2.0
        glyph_on(img, glyph, (x, cy - gs / 2.0, x + gs, cy + gs / 2.0), label_colour)
        text(img, (x + gs + 4, cy), label, size, label_colour, anchor="lm")
    elif glyph:
        gs = min(w, h) * 0.62
        glyph_on(img, glyph, (w / 2.0 - gs / 2, cy - gs / 2, w / 2.0 + gs / 2, cy + gs / 2), label_colour)
    elif label:
        text(img, (w / 2.0, cy), label, size, label_colour, anchor="mm")
    return img


def ghost_button(w, h, state, p, glyph, on_colour, label=None, size=12, r=4):
    """A glyph button without a face until hovered: for toolbars and bands."""
    img = canvas(w, h)
    if on_colour:
        glyph_colour = WHITE
        if state == "over":
            rrect(img, (0, 0, w, h), r, (255, 255, 255, 56))
        elif state == "down":
            rrect(img, (0, 0, w, h), r, (0, 0, 0, 40))
    else:
        glyph_colour = {"normal": (102, 116, 132), "over": p.primary, "down": p.dark}[state]
        if state == "over":
            rrect(img, (0, 0, w, h), r, p.soft)
        elif state == "down":
            rrect(img, (0, 0, w, h), r, darken(p.soft, 0.06))
    if label:
        gs = h * 0.72
        tw = text_size(label, size)[0]
        x = (w - gs - 3 - tw) / 2.0
        glyph_on(img, glyph, (x, (h - gs) / 2.0, x + gs, (h + gs) / 2.0), glyph_colour)
        text(img, (x + gs + 3, h / 2.0), label, size, glyph_colour if not on_colour else WHITE, anchor="lm")
    else:
        gs = min(w, h) * 0.72
        glyph_on(img, glyph, ((w - gs) / 2.0, (h - gs) / 2.0, (w + gs) / 2.0, (h + gs) / 2.0), glyph_colour,
                 GLYPH_DROP if on_colour else None)
    return img


def outline_button(w, h, state, p, glyph=None, label=None, size=12, r=4, base=None):
    """White button with a thin frame, filled with colour when pressed."""
    base = base or p.primary
    img = canvas(w, h)
    if state == "normal":
        rrect(img, (0.5, 0.5, w - 0.5, h - 0.5), r, WHITE, outline=(196, 207, 220))
        ink = base
    elif state == "over":
        rrect(img, (0.5, 0.5, w - 0.5, h - 0.5), r, lighten(base, 0.88), outline=base)
        ink = darken(base, 0.08)
    else:
        rrect(img, (0.5, 0.5, w - 0.5, h - 0.5), r, base, outline=darken(base, 0.12))
        ink = WHITE
    if glyph and label:
        gs = h * 0.66
        tw = text_size(label, size)[0]
        x = (w - gs - 3 - tw) / 2.0
        glyph_on(img, glyph, (x, (h - gs) / 2.0, x + gs, (h + gs) / 2.0), ink)
        text(img, (x + gs + 3, h / 2.0), label, size, ink, anchor="lm")
    elif glyph:
        gs = min(w, h) * 0.6
        glyph_on(img, glyph, ((w - gs) / 2.0, (h - gs) / 2.0, (w + gs) / 2.0, (h + gs) / 2.0), ink)
    elif label:
        text(img, (w / 2.0, h / 2.0), label, size, ink, anchor="mm")
    return img


def tab(state):
    """53 x 38 main-window tab; the program writes the caption over it."""
    img = canvas(53, 38)
    if state == "normal":
        vline(img, 52, 12, 28, (255, 255, 255, 60))
    elif state == "over":
        m = Mask(53, 38).rrect((1, 4, 52, 44), 5)
        paint(img, m, (255, 255, 255, 54))
    else:
        m = Mask(53, 38).rrect((0, 3, 53, 46), 6)
        shadow(img, m, (0, 30, 80, 60), 1.6, (0, -1))
        paint(img, m, vgrad(53, 38, [(0, (255, 255, 255)), (1, (250, 252, 255))]))
    return img


def check_box(state, p, radio=False):
    """13 x 13, opaque on white (the boxes stand on white panels)."""
    img = canvas(13, 13, WHITE)
    box = (0.5, 0.5, 12.5, 12.5)
    r = 6 if radio else 2.5
    if state == "normal":
        rrect(img, box, r, WHITE, outline=(168, 180, 194))
    elif state == "over":
        rrect(img, box, r, lighten(p.primary, 0.9), outline=p.primary)
    else:
        rrect(img, box, r, vgrad(13, 13, [(0, lighten(p.primary, 0.1)), (1, p.dark)]),
              outline=p.dark)
        if radio:
            Mask(13, 13)
            m = Mask(13, 13).ellipse((4, 4, 9, 9))
            paint(img, m, WHITE)
        else:
            glyph_on(img, "check", (0.5, 0.5, 12.5, 12.5), WHITE)
    return img


# ---------------------------------------------------------------- backgrounds

def main_background(p):
    w, h = 285, 576
    img = canvas(w, h, PANEL)
    band(img, (0, 0, w, 128), p, span=128)
    # the tab strip sits on a slightly deeper band
    paint(img, Mask(w, h).rect((0, 88, w, 128)), (0, 20, 60, 22))
    # a soft frame where the head picture goes
    m = Mask(w, h).rrect((1.5, 28.5, 64.5, 91.5), 6)
    paint(img, m, (255, 255, 255, 120))
    # the page area: white behind the pages, the bottom bar, the advert strip
    img.paste(solid(w, 342, WHITE), (0, 128))
    img.paste(solid(w, 106, PANEL), (0, 470))
    hline(img, 0, w, 470, LINE)
    hline(img, 0, w, 499, LINE)
    border(img, darken(p.header_bottom, 0.1))
    vline(img, 0, 128, h, (196, 208, 222))
    vline(img, w - 1, 128, h, (196, 208, 222))
    hline(img, 0, w, h - 1, (196, 208, 222))
    return no_black(img)


def ad_background(p):
    w, h = 472, 575
    img = canvas(w, h, PANEL)
    band(img, (0, 0, w, 20), p, span=128, decorate=False)
    hline(img, 0, w, 20, LINE)
    vline(img, w - 1, 0, h, (196, 208, 222))
    hline(img, 0, w, h - 1, (196, 208, 222))
    # a quiet watermark for the moment before the page arrives
    wm = canvas(w, h)
    logo_mark(wm, (w / 2 - 40, h / 2 - 60, w / 2 + 40, h / 2 + 20), p, on_colour=False)
    text(wm, (w / 2, h / 2 + 44), "Vonari", 26, p.primary, anchor="mm")
    wm.putalpha(wm.getchannel("A").point(lambda a: a * 0.12))
    img.alpha_composite(wm)
    return no_black(img)


def pop_ad_background(p):
    w, h = 750, 455
    img = canvas(w, h, WHITE)
    band(img, (0, 0, w, 45), p, span=45)
    logo_mark(img, (12, 9, 39, 36), p)
    text_shadowed(img, (48, 22), "Vonari资讯", 17, WHITE, (0, 40, 90, 70), anchor="lm")
    frame(img, (0, 0, w, h), darken(p.header_bottom, 0.12))
    frame(img, (1, 1, w - 1, h - 1), lighten(p.header_bottom, 0.3))
    return no_black(img)


def child_background(p):
    w, h = 275, 370
    img = vgrad(w, h, [(0, p.tint), (0.3, WHITE), (1, WHITE)])
    return no_black(img)


def nine_part(p, kind):
    """310 x 160 backgrounds cut at x 10/300 and y 25/135 by the painter."""
    w, h = 310, 160
    img = canvas(w, h, WHITE)
    if kind == "conference":
        # The window writes its caption in black over this band and puts the
        # white title buttons on it: a mid-light tone that carries both.
        img.paste(vgrad(w, 25, [(0, lighten(p.primary, 0.3)), (1, lighten(p.primary, 0.55))]), (0, 0))
        img.paste(solid(w, 135, lighten(p.primary, 0.9)), (0, 25))
        hline(img, 0, w, 0, lighten(p.primary, 0.1))
    else:
        band(img, (0, 0, w, 25), p, span=25, decorate=False)
        hline(img, 0, w, 25, darken(p.header_bottom, 0.08))
        if kind == "system":
            img.paste(solid(w, 134, PANEL), (0, 26))
    edge = darken(p.header_bottom, 0.12)
    frame(img, (0, 0, w, h), edge)
    return no_black(img)


def member_background(p):
    w, h = 427, 364
    img = canvas(w, h, PANEL)
    band(img, (0, 0, w, 25), p, span=58, decorate=False)
    g = vgrad(198, 33, [(0, header_at(p, 25, 58)), (1, header_at(p, 57, 58))])
    img.paste(g, (0, 25))
    hline(img, 0, 198, 57, darken(p.header_bottom, 0.1))
    # the frames of the two lists
    frame(img, (4, 57, 194, 321), LINE)
    frame(img, (227, 51, 423, 323), LINE)
    hline(img, 0, w, 326, LINE)
    border(img, darken(p.header_bottom, 0.12))
    return no_black(img)


def charge_background(p):
    w, h = 275, 186
    img = canvas(w, h, WHITE)
    text(img, (10, 10), "赚话费", 14, INK)
    hline(img, 10, 265, 30, LINE)
    rows = (
        (40, "gift", "邀请好友送话费", "好友注册成功双方各得奖励"),
        (130, "star", "参与活动赚话费", "体验新功能即可领取话费"),
    )
    for top, g, title, sub in rows:
        card(img, (6, top, 269, top + 50), 6, drop=False, line=(226, 233, 241))
        rrect(img, (14, top + 9, 46, top + 41), 16, lighten(p.primary, 0.85))
        glyph_on(img, g, (20, top + 15, 40, top + 35), p.primary)
        text(img, (54, top + 10), title, 13, INK)
        text(img, (54, top + 29), sub, 11, MUTED)
    return no_black(img)


def skin_chooser_background(p):
    w, h = 699, 349
    img = canvas(w, h, PANEL)
    band(img, (0, 0, w, 44), p, span=44)
    glyph_on(img, "skin", (14, 11, 36, 33), WHITE, GLYPH_DROP)
    text_shadowed(img, (44, 22), "皮肤设置", 16, WHITE, (0, 40, 90, 70), anchor="lm")
    text(img, (w - 34, 30), "挑一款你喜欢的颜色", 12, (255, 255, 255, 200), anchor="rm")
    for x in (15, 240, 465):
        for y in (60, 185):
            card(img, (x - 2, y - 2, x + 222, y + 122), 6)
    hline(img, 12, w - 12, 312, LINE)
    border(img, darken(p.header_bottom, 0.12))
    return no_black(img)


def config_background(p):
    w, h = 467, 290
    img = canvas(w, h, (244, 247, 251))
    band(img, (0, 0, w, 34), p, span=34)
    glyph_on(img, "gear", (12, 8, 30, 26), WHITE, GLYPH_DROP)
    text_shadowed(img, (36, 17), "设置", 15, WHITE, (0, 40, 90, 70), anchor="lm")
    side = vgrad(101, h - 34, [(0, header_at(p, 100)), (1, darken(p.header_bottom, 0.08))])
    img.paste(side, (0, 34))
    card(img, (118, 52, 452, 272), 8)
    text(img, (136, 62), "选项", 12, MUTED)
    hline(img, 136, 434, 82, (234, 239, 245))
    border(img, darken(p.header_bottom, 0.12))
    return no_black(img)


def login_background(p, caption=None):
    """500 x 300: a colour hero above, a white form below."""
    w, h = 500, 300
    img = canvas(w, h, WHITE)
    band(img, (0, 0, w, 150), p, span=150)
    # a gentle wave where the hero meets the form
    m = Mask(w, h)
    m.polygon([(0, 150)] + [(x, 138 + 8 * math.sin(x / 80.0)) for x in range(0, w + 1, 10)] + [(w, 150)])
    paint(img, m, (255, 255, 255, 70))
    img.paste(solid(w, 150, WHITE), (0, 150))
    logo_mark(img, (36, 40, 84, 88), p)
    wordmark(img, (96, 38), p, 30)
    text(img, (98, 80), "网络电话 · 随时随地 · 清晰畅聊", 13, (255, 255, 255, 215))
    # avatar frame, the two edit fields
    card(img, (107, 157, 173, 223), 7)
    field(img, (176, 161, 334, 189), p)
    field(img, (176, 191, 334, 219), p)
    border(img, darken(p.header_bottom, 0.1))
    return no_black(img)


def login_wait_background(p):
    w, h = 499, 299
    img = canvas(w, h, WHITE)
    band(img, (0, 0, w, 150), p, span=150)
    m = Mask(w, h)
    m.polygon([(0, 150)] + [(x, 138 + 8 * math.sin(x / 80.0)) for x in range(0, w + 1, 10)] + [(w, 150)])
    paint(img, m, (255, 255, 255, 70))
    img.paste(solid(w, 149, WHITE), (0, 150))
    logo_mark(img, (36, 40, 84, 88), p)
    wordmark(img, (96, 38), p, 30)
    text(img, (98, 80), "正在连接服务器", 13, (255, 255, 255, 215))
    card(img, (107, 157, 173, 223), 7)
    border(img, darken(p.header_bottom, 0.1))
    return no_black(img)


def register_background(p, title):
    w, h = 500, 300
    img = canvas(w, h, WHITE)
    band(img, (0, 0, w, 64), p, span=64)
    text_shadowed(img, (48, 32), title, 18, WHITE, (0, 40, 90, 70), anchor="lm")
    for y, label in ((92, "手机号码"), (127, "短信密码")):
        text(img, (124, y + 10), label, 13, INK, anchor="rm")
    field(img, (131, 88, 334, 116), p)
    field(img, (131, 123, 229, 151), p)
    hline(img, 40, 460, 176, (236, 240, 245))
    border(img, darken(p.header_bottom, 0.1))
    return no_black(img)


def recharge_form(p):
    w, h = 282, 127
    img = canvas(w, h, WHITE)
    for y, label in ((9, "充值号码"), (38, "充值卡号"), (66, "卡密码")):
        text(img, (86, y + 10), label, 12, INK, anchor="rm")
        field(img, (90, y - 3, 241, y + 23), p, r=3)
    return no_black(img)


# ---------------------------------------------------------------- small pictures

def avatar(size, p, online=True, rounded=True):
    img = canvas(size, size)
    top, bottom = (lighten(p.primary, 0.55), lighten(p.primary, 0.2)) if online else ((214, 218, 224), (176, 182, 190))
    r = size * 0.16 if rounded else 0
    rrect(img, (0, 0, size, size), r, vgrad(size, size, [(0, top), (1, bottom)]))
    m = Mask(size, size)
    GLYPHS["person"](m, Unit((size * 0.12, size * 0.16, size * 0.88, size * 0.92)))
    clip = Mask(size, size).rrect((0, 0, size, size), r).image()
    from PIL import ImageChops
    paint(img, ImageChops.multiply(m.image(), clip), (255, 255, 255, 240))
    return img


def circle_icon(size, colour, g, ring=False):
    img = canvas(size, size)
    m = Mask(size, size).ellipse((0.5, 0.5, size - 0.5, size - 0.5))
    paint(img, m, vgrad(size, size, [(0, lighten(colour, 0.12)), (1, darken(colour, 0.06))]))
    glyph_on(img, g, (size * 0.2, size * 0.2, size * 0.8, size * 0.8), WHITE)
    return img


def tile_icon(size, p, g, colour=None):
    """An application-style icon: a gradient tile with a white glyph."""
    colour = colour or p.primary
    img = canvas(size, size)
    pad = max(size * 0.04, 0.5)
    rrect(img, (pad, pad, size - pad, size - pad), size * 0.22,
          vgrad(size, size, [(0, lighten(colour, 0.18)), (1, darken(colour, 0.08))]))
    glyph_on(img, g, (size * 0.16, size * 0.16, size * 0.84, size * 0.84), WHITE)
    return img


def line_icon(size, g, colour):
    img = canvas(size, size)
    glyph_on(img, g, (size * 0.06, size * 0.06, size * 0.94, size * 0.94), colour)
    return img


def pixel_digits():
    return {
        "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
        "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
        "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
        "V": ["101", "101", "101", "101", "010"],
    }


def vip_badge(level):
    colours = [(160, 168, 178), (205, 127, 50), (150, 160, 175), (230, 176, 20), (30, 144, 255),
               (160, 80, 220)]
    img = canvas(22, 8)
    c = colours[level]
    rrect(img, (0, 0, 22, 8), 3.5, vgrad(22, 8, [(0, lighten(c, 0.2)), (1, darken(c, 0.08))]))
    font = pixel_digits()
    x = 5
    for ch in "V" + str(level):
        rows = font[ch]
        for yy, row in enumerate(rows):
            for xx, bit in enumerate(row):
                if bit == "1":
                    img.putpixel((x + xx, 1 + yy + 0), (255, 255, 255, 255))
        x += 5
    # a tiny star for the top levels
    if level >= 3:
        for dx, dy in ((17, 3), (16, 4), (17, 4), (18, 4), (17, 5)):
            img.putpixel((dx, dy), (255, 255, 255, 255))
    return img


def waiting_frames(w=38, h=14, colour=(22, 138, 242), n=10):
    frames = []
    for i in range(n):
        img = canvas(w, h, WHITE)
        for k in range(5):
            phase = (i - k * 1.2) / n * 2 * math.pi
            s = 0.55 + 0.45 * max(0.0, math.cos(phase))
            r = 2.2 * s + 0.6
            cx = 5 + k * 7
            cy = h / 2.0
            a = 90 + 165 * max(0.0, math.cos(phase))
            m = Mask(w, h).ellipse((cx - r, cy - r, cx + r, cy + r))
            paint(img, m, rgba(colour, int(a)))
        frames.append(img)
    return frames


def dial_key(w, h, digit, letters, state, p):
    img = canvas(w, h, WHITE)
    if state == "down":
        img.paste(vgrad(w, h, [(0, lighten(p.primary, 0.82)), (1, lighten(p.primary, 0.7))]), (0, 0))
    ink = p.dark if state == "down" else (40, 48, 60)
    # grid lines between keys
    hline(img, 0, w, h - 1, (229, 234, 240))
    vline(img, w - 1, 0, h, (229, 234, 240))
    size = 22
    text(img, (w / 2.0, h / 2.0 - (5 if letters else 0)), digit, size, ink, anchor="mm")
    if letters:
        text(img, (w / 2.0, h / 2.0 + 12), letters, 9, MUTED if state != "down" else p.primary, anchor="mm")
    return img


def bar_button(w, h, state, label, g, colour):
    return push_button(w, h, state, colour, r=6, label=label, size=15, glyph=g)


def small_action(w, h, state, p, g, label, base=None):
    """The 20-pixel header actions of the pages (add, sync, clear...)."""
    base = base or p.primary
    img = canvas(w, h)
    if state == "over":
        rrect(img, (0, 0, w, h), 4, lighten(base, 0.86))
    elif state == "down":
        rrect(img, (0, 0, w, h), 4, lighten(base, 0.72))
    ink = base if state != "normal" else darken(base, 0.04)
    gs = 14
    tw = text_size(label, 12)[0]
    x = (w - gs - 3 - tw) / 2.0
    glyph_on(img, g, (x, (h - gs) / 2.0, x + gs, (h + gs) / 2.0), ink)
    text(img, (x + gs + 3, h / 2.0), label, 12, ink if state != "normal" else (70, 80, 94), anchor="lm")
    return img


def frame_piece_top(w, h, p, y0=0):
    """Rows of the blue title bar of the framed windows, from row y0."""
    return vgrad(w, h, [(0, header_at(p, y0, 50)), (1, header_at(p, y0 + h - 1, 50))])


def title_bar_rows(p, w, y0, h):
    """The title-bar colours behind the 26 x 17 buttons at y 2."""
    return vgrad(w, h, [(0, header_at(p, y0, 50)), (1, header_at(p, y0 + h - 1, 50))])


def frame_button(name, state, p, danger=False):
    """26 x 17 .bmp buttons of the framed windows: opaque on the title bar."""
    img = title_bar_rows(p, 26, 2, 17).copy()
    if state == "over":
        rrect(img, (1, 0.5, 25, 16.5), 3, (232, 48, 48, 235) if danger else (255, 255, 255, 64))
    elif state == "down":
        rrect(img, (1, 0.5, 25, 16.5), 3, (190, 30, 30, 245) if danger else (0, 0, 0, 50))
    glyph_on(img, name, (8, 3.5, 18, 13.5), WHITE, GLYPH_DROP)
    return img


FRAME_FILL = (240, 245, 250)
FRAME_EDGE = (150, 172, 198)


def frame_side(w, h, left=True, bottom=False):
    img = canvas(w, h, FRAME_FILL)
    if bottom:
        hline(img, 0, w, h - 1, FRAME_EDGE)
    if left is True:
        vline(img, 0, 0, h, FRAME_EDGE)
    elif left is False:
        vline(img, w - 1, 0, h, FRAME_EDGE)
    return img
