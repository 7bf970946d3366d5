#!/usr/bin/env python3
"""Builds the program's skins: Skins/Default with skin.ini, every picture the
windows open, the built-in colour skins (skin<n>.ini with their pictures) and
the chooser's preview tiles.

    make_skin.py --table src/skin/SkinTable.inc --out <program folder>/Skins
                 [--online-out <folder for the web site stand-in's --skins-dir>]

The keys come from the same table the program's skin record is built from, so
a key without a picture (or a picture without a key) stops the build.
"""
import argparse
import math
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

import palettes  # noqa: E402
from art import (Mask, canvas, darken, frame, hline, lighten, mix, paint, rgba, rrect,  # noqa: E402
                 save_bmp, save_gif, save_ico, save_png, solid, text, text_size, vgrad, vline)
from glyphs import draw_glyph  # noqa: E402
import pictures as P  # noqa: E402

STATE_OF_KEY = {"DefaultImage": "normal", "OverImage": "over", "DownImage": "down", "Nouse": "disabled"}
SUFFIX = {"normal": "Normal", "over": "Over", "down": "Down", "disabled": "Disabled"}


# ---------------------------------------------------------------- the table

def read_table(path):
    rows = []
    pat = re.compile(r'^SKIN_ENTRY\((\w+),\s*(\w+),\s*"(\w*)",\s*"(\w*)",\s*(\w+)\)')
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = pat.match(line.strip())
            if m:
                kind, field, section, key, overlay = m.groups()
                rows.append(dict(kind=kind, field=field, section=section, key=key, theme=overlay == "Theme"))
    if not rows:
        raise SystemExit("no SKIN_ENTRY rows in %s" % path)
    return rows


# ---------------------------------------------------------------- skin.ini pictures

def sidebar_button(state, p):
    img = canvas(100, 50)
    if state == "over":
        rrect(img, (4, 3, 96, 47), 6, (255, 255, 255, 42))
    elif state == "down":
        rrect(img, (4, 3, 96, 47), 6, (0, 0, 0, 44))
        rrect(img, (4, 14, 7, 36), 1.5, P.WHITE)
    return img


def push_bar(state, p):
    w, h = 282, 21
    top, bottom = (lighten(p.primary, 0.9), lighten(p.primary, 0.8))
    if state != "normal":
        top, bottom = (lighten(p.primary, 0.8), lighten(p.primary, 0.68))
    img = vgrad(w, h, [(0, top), (1, bottom)])
    hline(img, 0, w, 0, lighten(p.primary, 0.6))
    hline(img, 0, w, h - 1, lighten(p.primary, 0.55))
    ink = p.primary if state == "normal" else p.dark
    draw_glyph(img, "chevron_down", (129, 1, 148, 20), ink)
    for x in (118, 112, 159, 165):
        m = Mask(w, h).ellipse((x - 1.5, 9, x + 1.5, 12))
        paint(img, m, rgba(ink, 150))
    return img


def skin_picture(row, p):
    """(file name, image maker, format) for one key of the skin file, or None."""
    sec, key = row["section"], row["key"]
    if sec in palettes.NEUTRAL_SECTIONS:
        p = palettes.NEUTRAL
    state = STATE_OF_KEY.get(key)
    name = "%s_%s.png" % (sec, SUFFIX[state]) if state else None
    backgrounds = {
        "LoginWndBackground": ("LoginWndBackgroundImage.png", lambda: P.login_background(p)),
        "LoginWaitWndBackground": ("LoginWaitWndBackground.png", lambda: P.login_wait_background(p)),
        "RegWndBackgroundImage": ("RegWndBackground.png", lambda: P.register_background(p, "注册Vonari账号")),
        "GetPassWndBackgroundImage": ("GetPassWndBackground.png", lambda: P.register_background(p, "找回密码")),
        "ChildWndBackground": ("ChildWndBackground.png", lambda: P.child_background(p)),
        "MainWndBackground": ("MainWndBackground.png", lambda: P.main_background(p)),
        "MainWndADBackground": ("MainWndADBackground.png", lambda: P.ad_background(p)),
        "MainWndPopADBackground": ("MainWndPopADBackground.png", lambda: P.pop_ad_background(p)),
        "MsgWndBackground": ("MsgWndBackground.png", lambda: P.nine_part(p, "message")),
        "MemWndBackground": ("MemWndBackground.png", lambda: P.member_background(p)),
        "CallFriendGroupBackground": ("CallFriendGroupBackground.png", lambda: P.nine_part(p, "conference")),
        "SystemMsgBackground": ("SystemMsgBackground.png", lambda: P.nine_part(p, "system")),
        "ChargeWndBackground": ("ChargeWndBackground.png", lambda: P.charge_background(p)),
        "ChangeSkinWndBackground": ("ChangeSkinWndBackground.png", lambda: P.skin_chooser_background(p)),
        "ConfigWndBackground": ("ConfigWndBackground.png", lambda: P.config_background(p)),
    }
    if key == "Image":
        fname, make = backgrounds[sec]
        return fname, make, "png"
    s = state
    buttons = {
        "MainWndConfigBtn": lambda: P.ghost_button(22, 22, s, p, "menu", False),
        "MainWndSoundBtn": lambda: P.line_icon(20, "speaker", (110, 124, 140)),
        "MainWndMicBtn": lambda: P.line_icon(20, "mic", (110, 124, 140)),
        "MainWndExpendBtn": lambda: P.ghost_button(22, 22, s, p, "double_left", False),
        "MainWndShrinkBtn": lambda: P.ghost_button(22, 22, s, p, "double_right", False),
        "MainWndTopTab": lambda: P.tab(s),
        "MainWndSinginBtn": lambda: P.push_button(48, 22, s, (245, 150, 40), r=11, label="签到", size=12),
        "MainWndCheckBtn": lambda: P.ghost_button(22, 22, s, p, "refresh", True),
        "ChargeWndChargeBtn": lambda: P.push_button(62, 26, s, p.primary, r=13, label="去看看", size=12),
        "ChargeWndJoinBtn": lambda: P.push_button(62, 26, s, p.primary, r=13, label="去参加", size=12),
        "SignWndOkBtn": lambda: P.push_button(162, 52, s, (245, 140, 30), r=10, label="每日签到", size=18,
                                              glyph="calendar_check"),
        "ChargeWndPushBtn": lambda: push_bar(s, p),
        "ConfigWndBtn": lambda: sidebar_button(s, p),
        "WndTopBtnExit": lambda: P.title_button("close", s, danger=True),
        "WndTopBtnMini": lambda: P.title_button("minimize", s),
        "WndTopBtnChangeSkin": lambda: P.title_button("skin", s),
        "WndBtnNormal": lambda: P.push_button(69, 24, s, p.primary, r=4),
        "MemWndDelBtn": lambda: P.outline_button(30, 32, s, p, glyph="arrow_left"),
        "MemWndAddBtn": lambda: P.outline_button(30, 32, s, p, glyph="arrow_right"),
        "WndBtnMiddle": lambda: P.push_button(102, 32, s, p.primary, r=5),
        "WndBtnPageNext": lambda: P.ghost_button(37, 37, s, p, "arrow_left", True, r=18),
        "WndBtnGetPass": lambda: P.push_button(98, 27, s, p.primary, r=4, label="获取密码", size=13),
    }
    if sec in ("CheckBox", "RadioBox"):
        return "%s_%s.bmp" % (sec, SUFFIX[s]), (lambda: P.check_box(s, p, radio=sec == "RadioBox")), "bmp"
    if sec == "TreeImages":
        return {
            "ExpandIcon": ("Tree_Expand.ico", lambda: [P.line_icon(16, "triangle_right", (110, 124, 140))], "ico"),
            "CollapseIcon": ("Tree_Collapse.ico", lambda: [P.line_icon(16, "triangle_down", (110, 124, 140))], "ico"),
            "UserImg": ("Tree_User.png", lambda: P.avatar(36, p), "png"),
        }[key]
    if sec in buttons:
        return name, buttons[sec], "png"
    return None


# ---------------------------------------------------------------- fixed pictures

def fixed_pictures(p):
    """Files the windows open by fixed name from the default skin folder."""
    out = {}

    def add(name, make, fmt=None):
        out[name] = (make, fmt or name.rsplit(".", 1)[1])

    add("LoginWndBkIImage.png", lambda: P.login_background(p))
    add("LoginWndBackgroundImage.png", lambda: P.login_background(p))
    # Square and opaque: a GIF's transparent index is not honoured everywhere
    # the program draws these (the header behind them would show magenta).
    add("UserHead_Big.gif", lambda: [P.avatar(60, p, rounded=False)])
    add("UserHead_BigOff.gif", lambda: [P.avatar(60, p, online=False, rounded=False)])
    for lv in range(6):
        add("VIP_%02d.png" % lv, lambda lv=lv: P.vip_badge(lv))
    add("RedTip.png", red_tip)
    add("waiting.gif", lambda: P.waiting_frames(colour=p.primary))
    add("shownum.png", lambda: number_frame(p))
    keys = [("1", ""), ("2", "ABC"), ("3", "DEF"), ("4", "GHI"), ("5", "JKL"), ("6", "MNO"),
            ("7", "PQRS"), ("8", "TUV"), ("9", "WXYZ"), ("xing", ""), ("0", "+"), ("jing", "")]
    widths = {0: 91, 1: 90, 2: 91}
    heights = {0: 42, 1: 42, 2: 41, 3: 42}
    for i, (k, letters) in enumerate(keys):
        w, h = widths[i % 3], heights[i // 3]
        label = {"xing": "*", "jing": "#"}.get(k, k)
        for st, suffix in (("normal", "up"), ("down", "down")):
            add("num_%s_%s.png" % (k, suffix),
                lambda w=w, h=h, label=label, letters=letters, st=st: P.dial_key(w, h, label, letters, st, p))
    for st, suffix in (("normal", "up"), ("down", "down")):
        add("dial_free_%s.png" % suffix, lambda st=st: P.bar_button(136, 39, st, "免费通话", "phone", P.GREEN))
        add("dial_charge_%s.png" % suffix, lambda st=st: P.bar_button(136, 39, st, "直拨电话", "phone", p.primary))
        add("Button_delete_%s.png" % suffix, lambda st=st: key_glyph(40, 35, st, p, "backspace"))
        add("Button_add_%s.png" % suffix, lambda st=st: key_glyph(40, 35, st, p, "person_plus"))
    add("Hung_up.png", lambda: P.bar_button(272, 38, "normal", "挂断", "phone_down", P.RED))
    add("Hung_down.png", lambda: P.bar_button(272, 38, "down", "挂断", "phone_down", P.RED))
    add("search.png", lambda: search_field(p))
    for st, suffix in (("normal", "up"), ("over", "move"), ("down", "down")):
        add("friend_add_%s.png" % suffix, lambda st=st: P.small_action(78, 20, st, p, "person_plus", "添加好友"))
        add("friend_select_%s.png" % suffix, lambda st=st: select_arrow(st, p))
        add("search_mirror_%s.png" % suffix, lambda st=st: search_mirror(st, p))
        add("contact_%s.png" % suffix, lambda st=st: P.small_action(80, 20, st, p, "sync", "同步通讯录"))
        add("clear_history_%s.png" % suffix, lambda st=st: P.small_action(97, 20, st, p, "trash", "清空历史记录"))
        add("groupcall_add_%s.png" % suffix, lambda st=st: P.small_action(67, 20, st, p, "plus", "新建组群"))
        add("memadd_%s.png" % suffix, lambda st=st: P.small_action(67, 20, st, p, "person_plus", "添加成员"))
        add("memdel_%s.png" % suffix, lambda st=st: P.small_action(67, 20, st, p, "minus", "删除成员", P.RED))
        add("qunhubohao_%s.png" % suffix, lambda st=st: P.bar_button(317, 43, st, "开始群呼", "phone", P.GREEN))
        add("qunhujieshu_%s.png" % suffix, lambda st=st: P.bar_button(317, 43, st, "结束群呼", "phone_down", P.RED))
    add("icon_call.ico", lambda: [P.line_icon(16, "phone", p.primary)])
    add("icon_friendcall.ico", lambda: [P.line_icon(16, "phone", P.GREEN)])
    add("icon_add.ico", lambda: [P.line_icon(16, "plus", P.GREEN)])
    add("icon_delete.ico", lambda: [P.line_icon(16, "trash", P.RED)])
    add("icon_edit.ico", lambda: [P.line_icon(16, "pencil", p.primary)])
    add("Menu_Separator.bmp", menu_separator)
    add("no_record.png", lambda: no_record(p))
    add("ChargeWndForm.png", lambda: P.recharge_form(p))
    # the framed windows (profile, notice, chat)
    add("Wnd_Top_Left.bmp", lambda: frame_top(30, 30, p, "left"))
    add("Wnd_Top_Middle.bmp", lambda: frame_top(1, 30, p, "middle"))
    add("Wnd_Top_Right.bmp", lambda: frame_top(30, 30, p, "right"))
    add("Wnd_Middle_Left.bmp", lambda: P.frame_side(13, 13, left=True))
    add("Wnd_Middle_Middle.bmp", lambda: P.frame_side(1, 13, left=None))
    add("Wnd_Middle_Right.bmp", lambda: P.frame_side(13, 13, left=False))
    add("Wnd_Bottom_Left.bmp", lambda: P.frame_side(13, 13, left=True, bottom=True))
    add("Wnd_Bottom_Middle.bmp", lambda: P.frame_side(1, 13, left=None, bottom=True))
    add("Wnd_Bottom_Right.bmp", lambda: P.frame_side(13, 13, left=False, bottom=True))
    add("ChatWnd_Top_Left.bmp", lambda: frame_top(50, 50, p, "left"))
    add("ChatWnd_Top_Middle.bmp", lambda: frame_top(1, 50, p, "middle"))
    add("ChatWnd_Top_Right.bmp", lambda: frame_top(50, 50, p, "right"))
    add("Wnd_Table.bmp", lambda: table_tab(p))
    add("Wnd_Separator.bmp", lambda: solid(477, 1, (220, 228, 238)))
    add("wndIcon.ico", lambda: [P.tile_icon(s, p, "logo") for s in (16, 24, 32)])
    for st, suffix in (("normal", "Normal"), ("over", "Hover"), ("down", "Down")):
        add("Button_Min_%s.bmp" % suffix, lambda st=st: P.frame_button("minimize", st, p))
        add("Button_Close_%s.bmp" % suffix, lambda st=st: P.frame_button("close", st, p, danger=True))
        add("Button_Max_%s.bmp" % suffix, lambda st=st: P.frame_button("maximize", st, p))
        add("Button_%s.bmp" % suffix, lambda st=st: P.push_button(76, 24, st, p.primary, r=4,
                                                                    background=P.FRAME_FILL))
        add("Button_SelSendType_%s.bmp" % suffix,
            lambda st=st: P.push_button(15, 24, st, p.primary, r=3, glyph="triangle_down",
                                        background=P.FRAME_FILL))
    add("Button_Restore_Normal.bmp", lambda: P.frame_button("restore", "normal", p))
    add("Icon_Camera.ico", lambda: [P.line_icon(32, "camera", p.primary)])
    add("Icon_Phonics.ico", lambda: [P.line_icon(32, "mic", p.primary)])
    add("Icon_File.ico", lambda: [P.line_icon(32, "folder", p.primary)])
    add("Icon_Font.ico", lambda: [P.line_icon(24, "font", (90, 104, 120))])
    add("Icon_Face.ico", lambda: [P.line_icon(24, "smiley", (90, 104, 120))])
    add("Icon_Screenshot.ico", lambda: [P.line_icon(24, "scissors", (90, 104, 120))])
    add("Icon_ChatRecord.ico", lambda: [P.line_icon(24, "clock", (90, 104, 120))])
    add("Icon_Arrow.ico", lambda: [P.line_icon(16, "triangle_down", (110, 124, 140))])
    add("Icon_Tray.ico", lambda: [P.tile_icon(s, p, "logo") for s in (16, 24, 32, 48)])
    add("Icon_Tray_Off.ico", lambda: [P.tile_icon(s, p, "logo", colour=(150, 158, 168)) for s in (16, 24, 32, 48)])
    add("Icon_Online.ico", lambda: [online_dot(16)])
    add("FaceDlg_TitleBar.bmp", lambda: vgrad(1, 23, [(0, (72, 150, 222)), (1, (10, 99, 181))]))
    # list pictures, opened through ./Skins/Default/
    add("friend_head.png", lambda: P.avatar(36, p))
    add("call_down.png", lambda: P.circle_icon(28, p.primary, "phone"))
    add("friend_call_down.png", lambda: P.circle_icon(28, P.GREEN, "phone"))
    add("vona_friend.png", lambda: vona_badge(p))
    add("SysMsgHead.png", lambda: P.tile_icon(36, p, "bell", colour=(245, 140, 30)))
    add("SysMsgTips.png", sys_msg_tips)
    add("view_down.png", lambda: P.circle_icon(28, p.primary, "envelope"))
    add("InCall.png", lambda: call_mark("in"))
    add("OutCall.png", lambda: call_mark("out"))
    add("MissCall.png", lambda: call_mark("miss"))
    add("group.png", lambda: P.tile_icon(24, p, "group"))
    add("qunhuguaduan_up.png", lambda: P.push_button(42, 26, "normal", P.RED, r=13, label="挂断", size=12))
    add("qunhuhujiao_up.png", lambda: P.push_button(42, 26, "normal", P.GREEN, r=13, label="呼叫", size=12))
    add("UserImage_Chat.gif", lambda: [P.avatar(96, p, rounded=False)])
    return out


def red_tip():
    img = canvas(25, 18)
    m = Mask(25, 18).ellipse((16, 1, 24, 9))
    paint(img, m, P.WHITE)
    m = Mask(25, 18).ellipse((17, 2, 23, 8))
    paint(img, m, (240, 50, 50))
    return img


def number_frame(p):
    # The first row of keys covers the last 5 rows (the page places them so):
    # the field ends above them, around the edit at rows 5 to 28.
    img = canvas(185, 35, P.WHITE)
    rrect(img, (0.5, 0.5, 184.5, 29.5), 6, P.WHITE, outline=lighten(p.primary, 0.35), width=1.2)
    return img


def key_glyph(w, h, state, p, g):
    img = canvas(w, h, P.WHITE)
    if state == "down":
        rrect(img, (3, 2, w - 3, h - 2), 6, p.soft)
    colour = p.primary if state == "down" else (110, 124, 140)
    draw_glyph(img, g, (w / 2.0 - 10, h / 2.0 - 10, w / 2.0 + 10, h / 2.0 + 10), colour)
    return img


def search_field(p):
    img = canvas(242, 30, (247, 247, 247))
    rrect(img, (5, 4, 262, 26), 11, P.WHITE, outline=(208, 216, 226))
    return img


def search_mirror(state, p):
    img = canvas(33, 30, (247, 247, 247))
    rrect(img, (-30, 4, 28, 26), 11, P.WHITE if state == "normal" else lighten(p.primary, 0.9),
          outline=(208, 216, 226) if state == "normal" else lighten(p.primary, 0.3))
    colour = {"normal": (130, 142, 156), "over": p.primary, "down": p.dark}[state]
    draw_glyph(img, "magnifier", (6, 7, 22, 23), colour)
    return img


def select_arrow(state, p):
    img = canvas(13, 20)
    colour = {"normal": (110, 124, 140), "over": p.primary, "down": p.dark}[state]
    draw_glyph(img, "triangle_down", (0, 4, 13, 17), colour)
    return img


def menu_separator():
    img = solid(93, 4, (227, 242, 253))
    hline(img, 0, 93, 1, (190, 214, 236))
    hline(img, 0, 93, 2, (246, 251, 255))
    return img


def no_record(p):
    w, h = 275, 226
    img = canvas(w, h, P.WHITE)
    m = Mask(w, h).ellipse((w / 2 - 44, 36, w / 2 + 44, 124))
    paint(img, m, p.tint)
    draw_glyph(img, "clock", (w / 2 - 26, 54, w / 2 + 26, 106), lighten(p.primary, 0.35))
    text(img, (w / 2, 150), "暂无通话记录", 15, (96, 106, 118), anchor="mm")
    text(img, (w / 2, 174), "拨出和接听的电话会显示在这里", 12, (160, 168, 178), anchor="mm")
    return img


def frame_top(w, h, p, part):
    img = P.frame_piece_top(w, h, p).copy()
    edge = darken(p.header_bottom, 0.12)
    if part == "left":
        vline(img, 0, 0, h, edge)
        hline(img, 0, w, 0, edge)
    elif part == "right":
        vline(img, w - 1, 0, h, edge)
        hline(img, 0, w, 0, edge)
    else:
        hline(img, 0, w, 0, edge)
    return img


def table_tab(p):
    img = canvas(82, 23, P.FRAME_FILL)
    rrect(img, (0.5, 0.5, 81.5, 27), 5, P.WHITE, outline=(186, 200, 216))
    hline(img, 3, 79, 1, lighten(p.primary, 0.3))
    return img


def online_dot(size):
    img = canvas(size, size)
    m = Mask(size, size).ellipse((2, 2, size - 2, size - 2))
    paint(img, m, P.WHITE)
    m = Mask(size, size).ellipse((3.5, 3.5, size - 3.5, size - 3.5))
    paint(img, m, (52, 190, 90))
    return img


def vona_badge(p):
    img = canvas(10, 10)
    m = Mask(10, 10).ellipse((0, 0, 10, 10))
    paint(img, m, P.WHITE)
    m = Mask(10, 10).ellipse((1, 1, 9, 9))
    paint(img, m, p.primary)
    m = Mask(10, 10).line([(3.2, 3.4), (5, 6.8), (6.8, 3.4)], 1.3)
    paint(img, m, P.WHITE)
    return img


def sys_msg_tips():
    img = canvas(16, 12)
    rrect(img, (0, 0, 16, 12), 6, (236, 60, 60))
    return img


def call_mark(kind):
    img = canvas(9, 9)
    colour = {"in": P.GREEN, "out": (22, 138, 242), "miss": P.RED}[kind]
    if kind == "out":
        pts, head = [(1.5, 7.5), (7.5, 1.5)], [(3.5, 1.5), (7.5, 1.5), (7.5, 5.5)]
    else:
        pts, head = [(7.5, 1.5), (1.5, 7.5)], [(1.5, 3.5), (1.5, 7.5), (5.5, 7.5)]
    m = Mask(9, 9).line(pts, 1.5)
    m.line(head, 1.5)
    paint(img, m, colour)
    return img


# ---------------------------------------------------------------- tiles

def preview_tile(p):
    w, h = 220, 120
    img = canvas(w, h, P.WHITE)
    img.paste(vgrad(w, h, [(0, p.tint), (1, P.WHITE)]), (0, 0))
    # a small main window in the skin's colours
    win = (14, 12, 86, 108)
    P.card(img, win, 5)
    band = vgrad(72, 30, [(0, p.header_top), (1, p.header_bottom)])
    m = Mask(w, h).rrect((14, 12, 86, 42), 5)
    m.rect((14, 30, 86, 42))
    paint(img, m, _placed(band, 14, 12, w, h))
    text(img, (20, 14), "Vonari", 9, P.WHITE)
    rrect(img, (19, 25, 29, 35), 2, (255, 255, 255, 170))
    for i in range(4):
        x = 18 + i * 16
        rrect(img, (x, 36, x + 14, 44), 2, P.WHITE if i == 1 else (255, 255, 255, 70))
    for i in range(5):
        y = 50 + i * 10
        rrect(img, (19, y, 27, y + 7), 2, lighten(p.primary, 0.6))
        rrect(img, (31, y + 2, 31 + 30 - (i % 3) * 6, y + 5), 1.5, (222, 228, 236))
    # the name and the colour chips
    text(img, (104, 36), p.name, 17, P.INK, anchor="lm")
    for i, c in enumerate((p.header_top, p.primary, p.deep)):
        m = Mask(w, h).ellipse((106 + i * 20, 60, 120 + i * 20, 74))
        paint(img, m, c)
    text(img, (104, 92), "点击应用", 11, (150, 158, 168), anchor="lm")
    frame(img, (0, 0, w, h), (222, 229, 237))
    return img


def _placed(img_part, x, y, w, h):
    layer = canvas(w, h)
    layer.paste(img_part, (x, y))
    return layer


def refresh_tile():
    w, h = 220, 120
    img = canvas(w, h, (248, 250, 252))
    d = (196, 206, 218)
    for x in range(6, w - 6, 8):
        hline(img, x, x + 4, 6, d)
        hline(img, x, x + 4, h - 7, d)
    for y in range(6, h - 6, 8):
        vline(img, 6, y, y + 4, d)
        vline(img, w - 7, y, y + 4, d)
    draw_glyph(img, "refresh", (w / 2 - 18, 24, w / 2 + 18, 60), (120, 136, 156))
    text(img, (w / 2, 78), "获取更多皮肤", 15, (90, 102, 118), anchor="mm")
    text(img, (w / 2, 98), "从Vonari网站下载", 11, (150, 158, 168), anchor="mm")
    return img


# ---------------------------------------------------------------- writing

def write_image(path, make, fmt):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img = make()
    if fmt == "png":
        save_png(img, path)
    elif fmt == "bmp":
        save_bmp(img, path)
    elif fmt == "ico":
        save_ico(img, path)
    elif fmt == "gif":
        frames = img
        save_gif(frames, path, delay_ms=120 if len(frames) > 1 else None)
    else:
        raise SystemExit("unknown format " + fmt)


def colour_text(c):
    return "%d,%d,%d" % tuple(c[:3])


def write_ini(path, lines):
    # ANSI (GBK) text, CRLF, as the private-profile functions read it anywhere.
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("gbk"))


def overlay(table, p, title, joined_prefix, plain_prefix):
    """An overlay skin file in palette p: its lines and its pictures
    (file name, maker, format). Joined names resolve from the skin file's own
    folder, plain names from Skins\\Default, hence the two prefixes.

    Every section and key of skin.ini is there, drawn in p, also the keys an
    overlay does not take: each skin file is a whole skin. Lists are left out:
    an overlay's list entries would be appended to the chooser's built-in
    tiles."""
    cols = palettes.text_colours(p)
    lines = ["; %s. Generated by assets/skin/make_skin.py." % title]
    pictures = []
    section = None
    for row in table:
        if row["kind"] == "List":
            continue
        if row["section"] != section:
            section = row["section"]
            lines.append("[%s]" % section)
        if row["kind"] == "Colour":
            lines.append("%s=%s" % (row["key"], colour_text(cols[(row["section"], row["key"])])))
            continue
        fname, make, fmt = skin_picture(row, p)
        prefix = plain_prefix if row["kind"] == "Plain" else joined_prefix
        lines.append("%s=%s%s" % (row["key"], prefix, fname))
        pictures.append((fname, make, fmt))
    return lines, pictures


def build(table, out):
    default_dir = os.path.join(out, "Default")
    os.makedirs(default_dir, exist_ok=True)
    base = palettes.ALL[0]
    colours = palettes.text_colours(base)
    written = set()

    def emit(relname, make, fmt):
        path = os.path.join(default_dir, *relname.split("\\"))
        if relname in written:
            return
        written.add(relname)
        write_image(path, make, fmt)

    # skin.ini: every section and key in the table's order
    tiles = ["SkinTile_%d.png" % i for i in range(len(palettes.ALL))] + ["SkinTile_Refresh.png"]
    lines = ["; Vonari default skin. Generated by assets/skin/make_skin.py: edit the generator, not this file."]
    section = None
    for row in table:
        if row["section"] != section:
            section = row["section"]
            lines.append("[%s]" % section)
        kind = row["kind"]
        if kind == "Colour":
            lines.append("%s=%s" % (row["key"], colour_text(colours[(row["section"], row["key"])])))
        elif kind == "List":
            if row["section"] == "MainWnSkinSrc":
                for i, name in enumerate(tiles):
                    lines.append("%d=%s" % (i, name))
        else:
            pic = skin_picture(row, base)
            if pic is None:
                raise SystemExit("no picture for [%s] %s" % (row["section"], row["key"]))
            fname, make, fmt = pic
            lines.append("%s=%s" % (row["key"], fname))
            emit(fname, make, fmt)
    write_ini(os.path.join(default_dir, "skin.ini"), lines)

    # built-in colour skins: skin<n>.ini overlays, the n-th tile applies the n-th
    for n, p in enumerate(palettes.ALL):
        folder = (p.key + "\\") if p.key else ""
        # beside skin.ini, joined and plain names both start from Skins\Default
        lines, pictures = overlay(table, p, "%s: built-in colour skin %d" % (p.name, n), folder, folder)
        for fname, make, fmt in pictures:
            emit(folder + fname, make, fmt)
        write_ini(os.path.join(default_dir, "skin%d.ini" % n), lines)
        emit(tiles[n], lambda p=p: preview_tile(p), "png")
    emit(tiles[-1], refresh_tile, "png")

    for name, (make, fmt) in sorted(fixed_pictures(base).items()):
        emit(name, make, fmt)
    return written


def build_online(table, out):
    """The web site's online skins: out/skin<n>/ with skin<n>.ini, its pictures
    and preview.png (a chooser tile). The site serves the n-th folder as pack
    skin<n>.zip, which the program unpacks into Skins\\Default\\skin<n>\\, so
    plain names start with the folder's name."""
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if re.match(r"^skin[0-9]+$", name) and os.path.isdir(os.path.join(out, name)):
            shutil.rmtree(os.path.join(out, name))  # pictures of an earlier run
    count = 0
    for n, p in enumerate(palettes.ONLINE):
        folder = "skin%d" % n
        lines, pictures = overlay(table, p, "%s: online skin" % p.name, "", folder + "\\")
        for fname, make, fmt in pictures:
            write_image(os.path.join(out, folder, fname), make, fmt)
        write_image(os.path.join(out, folder, "preview.png"), lambda p=p: preview_tile(p), "png")
        write_ini(os.path.join(out, folder, folder + ".ini"), lines)
        count += len(pictures) + 1
    return count


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--table", required=True, help="src/skin/SkinTable.inc")
    ap.add_argument("--out", help="the Skins folder to fill")
    ap.add_argument("--online-out", help="folder for the web site's online skins (its --skins-dir)")
    ap.add_argument("--stamp", help="file to touch when done")
    args = ap.parse_args()
    if not args.out and not args.online_out:
        ap.error("give --out, --online-out or both")
    table = read_table(args.table)
    singles = [r for r in table if r["kind"] != "List"]
    if len(singles) != 113 or len({r["section"] for r in table}) != 50:
        raise SystemExit("the skin table should hold 50 sections and 113 keys")
    for r in table:
        want = r["section"] + ("" if r["key"] in ("Image", "") else r["key"])
        if r["field"] != want:
            raise SystemExit("field %s should be named %s" % (r["field"], want))
    count = 0
    if args.out:
        count += len(build(table, args.out))
        print("skins: %d pictures in %s" % (count, args.out))
    if args.online_out:
        online = build_online(table, args.online_out)
        count += online
        print("online skins: %d pictures in %s" % (online, args.online_out))
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("%d files\n" % count)


if __name__ == "__main__":
    main()
