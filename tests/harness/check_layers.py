"""Each folder of src/ includes only from its own folder and the folders below
it; a lower layer that must call a window does it through a small interface of
its own that the window implements. platform/ knows nothing of src/. Prints
each include that breaks this, and each folder the table does not rank, and
fails.

An include is judged by the file it names, in whatever form: "core/X.h",
<core/X.h>, "../core/X.h" or "./../core/X.h" all name a file of core/."""

import os
import re
import sys

# The layers from the bottom up; the program's libraries (src/CMakeLists.txt)
# link in the same order.
RANK = {
    "resources": 0,          # resource.h and the resource script: names only
    "base": 0,               # general tools: owned threads, stoppers, receiver links, MD5, text conversion
    "data": 0,               # plain records
    "Dravo.Drawing": 1,      # GDI and GDI+ helpers
    "core": 2,               # settings, databases, the account and conference clients
    "skin": 3,               # skin files and the skin manager
    "Dravo.UI": 4,           # windowless control base
    "Dravo.UI.Controls": 5,  # balloon tips, combo box
    "Kestrin.UI.Controls": 6,  # the product's owner-drawn controls
    "Kestrin.UI.Dialogs": 7,   # every window
    "host": 8,               # the application object and the host window
    "app": 9,                # WinMain
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def includes(folder):
    for root, _, files in os.walk(folder):
        for name in sorted(files):
            path = os.path.join(root, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        yield path, number, line.strip(), m.group(1), m.group(2).replace("\\", "/")


def first_folder(path, root):
    """The folder of root that path lies in, or None when it lies outside root."""
    rel = os.path.relpath(path, root)
    if rel == os.curdir or rel.startswith(os.pardir):
        return None
    parts = rel.split(os.sep)
    return parts[0] if len(parts) > 1 else None


def target_folder(src, path, quote, target, folders):
    """The folder of src that an include names, or None when it names none."""
    # A quoted name is looked for beside the including file first; a name
    # that climbs out of its folder can only mean that place.
    if quote == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(path), target))
        if target.startswith(".") or os.path.exists(beside):
            return first_folder(beside, src)
    top = os.path.normpath(target).split(os.sep)[0]
    return top if top in RANK or top in folders else None


def breaches(src, platform=None):
    found = []
    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    for layer in folders:
        if layer not in RANK:
            found.append("%s: a folder with no rank in the layer table" % layer)
            continue
        for path, number, line, quote, target in includes(os.path.join(src, layer)):
            folder = target_folder(src, path, quote, target, folders)
            if folder in RANK and folder != layer and RANK[folder] >= RANK[layer]:
                found.append("%s:%d: %s" % (os.path.relpath(path, src), number, line))
    if platform is not None:
        for path, number, line, quote, target in includes(platform):
            beside = os.path.normpath(os.path.join(os.path.dirname(path), target))
            top = os.path.normpath(target).split(os.sep)[0]
            reaches_src = (quote == '"' and target.startswith(".")
                           and os.path.relpath(beside, src).split(os.sep)[0] != os.pardir)
            if reaches_src or top in RANK or top in folders:
                found.append("%s:%d: %s" % (os.path.relpath(path, os.path.dirname(platform)), number, line))
    return found


if __name__ == "__main__":
    found = breaches(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
