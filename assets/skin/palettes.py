"""The colour families of the built-in skins.

The default skin is the fresh blue; the others restyle the same pictures.
Colours are (r, g, b).
"""


class Palette:
    def __init__(self, key, name, primary, dark, deep, header_top, header_bottom, tint, soft):
        self.key = key            # folder of the skin's own pictures ("" for the default)
        self.name = name          # Chinese name on the chooser's tile
        self.primary = primary    # buttons, selection, accents
        self.dark = dark          # pressed faces, text on white
        self.deep = deep          # lines on coloured bands
        self.header_top = header_top
        self.header_bottom = header_bottom
        self.tint = tint          # faint wash behind white panels
        self.soft = soft          # hover fills on white


BLUE = Palette("", "清新蓝", (22, 138, 242), (11, 104, 204), (8, 82, 170),
               (64, 166, 255), (20, 120, 226), (240, 247, 255), (222, 238, 254))
JADE = Palette("Jade", "翡翠绿", (18, 170, 130), (10, 132, 100), (6, 104, 80),
               (52, 199, 156), (14, 150, 116), (238, 250, 246), (214, 243, 233))
SUNSET = Palette("Sunset", "暖阳橙", (240, 124, 30), (204, 96, 14), (168, 76, 8),
                 (255, 160, 72), (236, 106, 24), (255, 246, 238), (255, 232, 212))
VIOLET = Palette("Violet", "典雅紫", (124, 77, 214), (96, 52, 182), (74, 36, 150),
                 (150, 110, 238), (106, 62, 200), (246, 242, 255), (232, 222, 252))

# The default skin first; each one is also a tile of the skin chooser, the
# n-th applying skin<n>.ini.
ALL = [BLUE, JADE, SUNSET, VIOLET]

# The web site's online skins: colours none of the built-in skins has.
OCEAN = Palette("Ocean", "海洋蓝", (0, 139, 190), (0, 106, 150), (0, 80, 118),
                (34, 178, 214), (0, 124, 176), (236, 248, 252), (208, 236, 247))
SAKURA = Palette("Sakura", "樱花粉", (232, 98, 146), (196, 66, 114), (160, 46, 90),
                 (246, 140, 178), (226, 86, 136), (255, 243, 247), (252, 226, 236))
GRAPHITE = Palette("Graphite", "石墨灰", (84, 96, 110), (58, 68, 80), (40, 48, 58),
                   (112, 124, 138), (70, 80, 94), (244, 246, 248), (226, 230, 235))

ONLINE = [OCEAN, SAKURA, GRAPHITE]

# Keys an applied skin cannot change (the program takes them from skin.ini
# alone) whose windows otherwise wear the applied skin: the settings window,
# the credit page's bars and the large buttons (充值 among them). Drawn in one
# grey in every skin file, they sit beside any colour.
NEUTRAL = GRAPHITE
NEUTRAL_SECTIONS = ("ConfigWndBackground", "ConfigWndBtn", "ChargeWndPushBtn", "WndBtnMiddle")


def text_colours(p):
    """The colour keys of a skin file, by (section, key)."""
    white = (255, 255, 255)
    return {
        ("TextColor", "Default"): white,
        ("TextColor", "Down"): (226, 238, 252),
        ("TextColor", "Move"): white,
        ("TabTextColor", "Default"): white,
        ("TabTextColor", "Down"): p.dark,
        ("TabTextColor", "Move"): white,
        ("WndTitleTextColor", "Default"): white,
        ("ButtonTextColor", "Default"): white,
        ("ButtonTextColor", "Down"): (236, 244, 255),
        ("ButtonTextColor", "Move"): white,
        ("RadioBoxTextColor", "DefaultColor"): (68, 68, 68),
        ("RadioBoxTextColor", "DownColor"): (34, 34, 34),
        ("RadioBoxTextColor", "MoveColor"): p.dark,
        ("CheckBoxTextColor", "Default"): (85, 85, 85),
        ("CheckBoxTextColor", "Down"): (34, 34, 34),
        ("CheckBoxTextColor", "Move"): p.dark,
        ("EditColor", "BorderOut"): (196, 205, 216),
        ("EditColor", "BorderInner"): (232, 237, 243),
        ("EditColor", "Text"): (34, 34, 34),
        ("EditColor", "BackGround"): white,
        ("LinkTextColor", "DefaultColor"): p.dark,
        ("LinkTextColor", "MouseMoveColor"): p.primary,
    }
