"""The lower layers never include the windows above them: where one must call
a window, it calls through a small interface of its own that the window
implements. Prints each include that breaks this and fails."""

import os
import re
import sys

# folder under src -> folders of src it must not include from
FORBIDDEN = {
    "data": ("Kestrin.UI.Controls", "Kestrin.UI.Dialogs", "skin"),
    "Dravo.Drawing": ("Kestrin.UI.Controls", "Kestrin.UI.Dialogs", "skin"),
    "Dravo.UI": ("Kestrin.UI.Controls", "Kestrin.UI.Dialogs", "skin"),
    "Dravo.UI.Controls": ("Kestrin.UI.Controls", "Kestrin.UI.Dialogs", "skin"),
    "skin": ("Kestrin.UI.Controls", "Kestrin.UI.Dialogs"),
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/\\]+)[/\\]')


def breaches(src):
    found = []
    for layer, forbidden in sorted(FORBIDDEN.items()):
        folder = os.path.join(src, layer)
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                path = os.path.join(root, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m and m.group(1) in forbidden:
                            found.append("%s:%d: %s" % (os.path.relpath(path, src), number, line.strip()))
    return found


if __name__ == "__main__":
    found = breaches(sys.argv[1])
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
