#!/usr/bin/env python3
"""Writes the registry settings of a test Wine prefix as a UTF-16LE .reg file."""
import sys

FONT = "WenQuanYi Micro Hei"
SUBSTITUTES = ["宋体", "新宋体", "SimSun", "NSimSun", "MS Shell Dlg", "MS Shell Dlg 2"]


def multi_sz(values):
    data = ("\0".join(values) + "\0\0").encode("utf-16-le")
    return "hex(7):" + ",".join("%02x" % b for b in data)


lines = [
    "Windows Registry Editor Version 5.00",
    "",
    # Without a window manager Wine otherwise waits about a second on every
    # hidden or destroyed top-level window.
    r"[HKEY_CURRENT_USER\Software\Wine\X11 Driver]",
    '"Managed"="N"',
    '"Decorated"="N"',
    "",
    # A crash must end the test, not wait in a dialog.
    r"[HKEY_CURRENT_USER\Software\Wine\WineDbg]",
    '"ShowCrashDialog"=dword:00000000',
    "",
    # Wine's web browser control has no HTML engine here and hands every page
    # it cannot show to the desktop's browser through the protocol's "URL
    # Protocol" entry: each advertisement page the main window loads opened a
    # browser on the host, and the launch could close a menu the user had
    # open. Pages the program opens on purpose go through the protocol's open
    # command, which stays.
    r"[HKEY_LOCAL_MACHINE\Software\Classes\http]",
    '"URL Protocol"=-',
    "",
    r"[HKEY_LOCAL_MACHINE\Software\Classes\https]",
    '"URL Protocol"=-',
    "",
    r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]",
]
lines += ['"%s"="%s"' % (name, FONT) for name in SUBSTITUTES]
lines += [
    "",
    r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]",
    '"Microsoft Sans Serif"=' + multi_sz(["wqy-microhei.ttc," + FONT]),
    '"Tahoma"=' + multi_sz(["wqy-microhei.ttc," + FONT]),
    "",
]
with open(sys.argv[1], "wb") as f:
    f.write(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le"))
