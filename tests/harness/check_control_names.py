"""Message maps, data exchange, dialog-item calls, resource loads and the
program's own constants for a menu, picture, string or command name
their command, control and resource numbers (resource.h or the class's own
enum, which takes its numbers from resource.h) instead of writing the number: a number that changes in resource.h
must not leave a stale copy behind. Prints each raw number it finds, and
fails."""

import os
import re
import sys

# Each pattern's groups are the places that must hold a name.
PATTERNS = [
    # Dialog-item calls of a window: the id is the first argument.
    re.compile(r'(?<![\w:])(?:GetDlgItem|SetDlgItemTextA?|GetDlgItemTextA?|GetDlgItemInt|SetDlgItemInt|'
               r'CheckDlgButton|IsDlgButtonChecked|SendDlgItemMessageA?)\(\s*(\d+)\s*[,)]'),
    # The same calls of the system: the id follows the window handle.
    re.compile(r'::(?:GetDlgItem|SetDlgItemTextA?|GetDlgItemTextA?|CheckDlgButton|IsDlgButtonChecked|'
               r'SendDlgItemMessageA?)\(\s*[^,()]+,\s*(\d+)\s*[,)]'),
    re.compile(r'\bDDX_\w+\(\s*\w+\s*,\s*(\d+)\s*,'),
    re.compile(r'\bMAKEINTRESOURCE[AW]?\(\s*(\d+)\s*\)'),
    # A class's own name for a template, control, command or resource takes
    # resource.h's name: `enum { IDD = IDD_MAIN }`, never `IDD = 129`.
    re.compile(r'(?<![\w.])ID[A-Z]?(?:_\w*)?\s*=\s*(\d+)\b'),
    # A menu, icon, string, bitmap or cursor is loaded by its name.
    re.compile(r'\b(?:LoadMenu|LoadIcon|LoadString|LoadBitmap|LoadCursor|LoadAccelerators)A?\(\s*(\d+)\s*\)'),
    # A constant of its own that stands for a resource or command
    # (`kSyncGif = 208`, `NewGroupCommand = 32822`) copies resource.h's
    # number; resource numbers here are 100 and up.
    re.compile(r'(?<![\w.])\w*(?:Id|ID|Resource|Gif|Icon|Menu|Command|Bitmap|Cursor|String)\s*=\s*(\d{3,})\b'),
]
MAP_ENTRY = re.compile(r'^\s*ON_\w+\((.*)\)\s*$')
NUMBER = re.compile(r'^\d+$')


def raw_numbers(text):
    """(line number, line) of each raw number in the text."""
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        code = line.split("//", 1)[0]
        entry = MAP_ENTRY.match(code)
        if entry and any(NUMBER.match(arg.strip()) for arg in entry.group(1).split(",")):
            found.append((number, line.strip()))
            continue
        if any(p.search(code) for p in PATTERNS):
            found.append((number, line.strip()))
    return found


def check(src):
    found = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in raw_numbers(f.read()):
                    found.append("%s:%d: %s" % (os.path.relpath(path, src), number, line))
    return found


if __name__ == "__main__":
    found = check(sys.argv[1])
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
