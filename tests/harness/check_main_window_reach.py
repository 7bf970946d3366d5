"""The pages and pop-ups know the main window only by its roles: a file of
the windows' folder other than the main window's own names KNMainDialog only
for one of its stateless helpers, and includes its header only then. And the
main window keeps its data private: the host and the tests reach it through
named accessors. Prints each other mention and each open data member, and
fails."""

import os
import re
import sys

# Static helpers that hold no state of the window.
STATELESS = {"GroupRowText", "ShortGroupName"}
MENTION = re.compile(r'\bKNMainDialog\b(?:::(\w+))?')
INCLUDE = re.compile(r'^\s*#\s*include\s+"Kestrin\.UI\.Dialogs/(?:\w+/)*KNMainDialog\.h"')
COMMENT = re.compile(r'//.*$')
CLASS = re.compile(r'^\s*class\s+KNMainDialog\b[^;]*$')
ACCESS = re.compile(r'^\s*(public|protected|private)\s*:')
# A member variable: a type, then m_name, then its initialiser, size or end;
# no body opened before it (an inline function's).
DATA_MEMBER = re.compile(r'^[^{};=]*\bm_\w+\s*(?:=|\{|\[|;)')


def mentions(text):
    """(line number, line) of each mention of the main window's class that
    is not a stateless helper, and of its include when nothing needs it."""
    found = []
    includes = []
    helper_used = False
    for number, line in enumerate(text.splitlines(), 1):
        if INCLUDE.match(line):
            includes.append((number, line.strip()))
            continue
        code = COMMENT.sub("", line)
        for match in MENTION.finditer(code):
            if match.group(1) in STATELESS:
                helper_used = True
            else:
                found.append((number, line.strip()))
                break
    if not helper_used:
        found.extend(includes)
    return sorted(found)


def open_data_members(text):
    """(line number, line) of each data member of class KNMainDialog that is
    declared outside a private section."""
    found = []
    depth = None
    access = "private"
    for number, line in enumerate(text.splitlines(), 1):
        code = COMMENT.sub("", line)
        if depth is None:
            if CLASS.match(code):
                depth = 0
            else:
                continue
        if depth == 1:
            match = ACCESS.match(code)
            if match:
                access = match.group(1)
            elif access != "private" and DATA_MEMBER.match(code):
                found.append((number, line.strip()))
        depth += code.count("{") - code.count("}")
        if depth == 0 and "}" in code:
            break
    return found


def sources(folder):
    """Each header and source of the folder and its subfolders, by its path
    within the folder."""
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.relpath(os.path.join(root, name), folder), name


def check(folder):
    found = []
    for path, name in sources(folder):
        with open(os.path.join(folder, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        if name == "KNMainDialog.h":
            for number, line in open_data_members(text):
                found.append("%s:%d: %s" % (path, number, line))
        if name.startswith("KNMainDialog"):
            continue
        for number, line in mentions(text):
            found.append("%s:%d: %s" % (path, number, line))
    return found


if __name__ == "__main__":
    found = check(sys.argv[1])
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
