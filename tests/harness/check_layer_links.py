"""Each layer's library calls only into itself and the libraries it links
(src/CMakeLists.txt, vonari_layer): a symbol one layer needs that only a
layer outside that set defines is an upward (or sideways) call, which the
final link would hide. Reads the built archives with nm, prints each such
symbol with the layer that needs it and the one that has it, and fails.

    check_layer_links.py SRC_CMAKELISTS ARCHIVE_DIR [NM]"""

import os
import re
import subprocess
import sys

LAYER = re.compile(r"^[ \t]*vonari_layer\([ \t]*(\S+)[ \t]+(\S+)((?:[ \t]+[^)\s]+)*)[ \t]*\)", re.M)


def layers(cmakelists):
    """Each layer's name and the vonari libraries it links directly."""
    with open(cmakelists, encoding="utf-8") as f:
        text = f.read()
    found = {}
    for name, _folder, deps in LAYER.findall(text):
        found[name] = [d for d in deps.split() if d.startswith("vonari_")]
    return found


def reach(graph, name):
    """The layer and every layer it links, directly or through another."""
    seen, todo = set(), [name]
    while todo:
        n = todo.pop()
        if n in seen:
            continue
        seen.add(n)
        todo.extend(graph.get(n, []))
    return seen


def symbols(nm, archive):
    """(defined, undefined) global symbol names of an archive."""
    out = subprocess.run([nm, "-g", "-P", archive], check=True,
                         capture_output=True, text=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or line.endswith(":"):
            continue
        (undefined if parts[1] == "U" else defined).add(parts[0])
    return defined, undefined - defined


def breaches(graph, archives, nm):
    tables = {name: symbols(nm, path) for name, path in archives.items()}
    found = []
    for name, (_defined, needed) in sorted(tables.items()):
        allowed = set()
        for other in reach(graph, name):
            if other in tables:
                allowed |= tables[other][0]
        for symbol in sorted(needed - allowed):
            owners = sorted(o for o, (d, _) in tables.items() if symbol in d)
            if owners:
                found.append("%s needs %s, which only %s has" % (name, symbol, ", ".join(owners)))
    return found


def main(argv):
    graph = layers(argv[1])
    nm = argv[3] if len(argv) > 3 else "x86_64-w64-mingw32-nm"
    archives, missing = {}, []
    for name in graph:
        path = os.path.join(argv[2], "lib%s.a" % name)
        if os.path.exists(path):
            archives[name] = path
        else:
            missing.append(path)
    for path in missing:
        print("not built: %s" % path)
    found = breaches(graph, archives, nm)
    for line in found:
        print(line)
    return 1 if found or missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
