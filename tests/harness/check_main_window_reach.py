"""The pages and pop-ups know the main window only as IMainWindow: a file of
the windows' folder other than the main window's own names KNMainDialog only
for one of its stateless helpers, and includes its header only then. Prints
each other mention, and fails."""

import os
import re
import sys

# Static helpers that hold no state of the window.
STATELESS = {"GroupRowText", "ShortGroupName"}
MENTION = re.compile(r'\bKNMainDialog\b(?:::(\w+))?')
INCLUDE = re.compile(r'^\s*#\s*include\s+"Kestrin\.UI\.Dialogs/KNMainDialog\.h"')
COMMENT = re.compile(r'//.*$')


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


def check(folder):
    found = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith((".cpp", ".h")) or name.startswith("KNMainDialog"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
            for number, line in mentions(f.read()):
                found.append("%s:%d: %s" % (name, number, line))
    return found


if __name__ == "__main__":
    found = check(sys.argv[1])
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
