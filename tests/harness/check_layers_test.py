"""The layer check on small trees: it must flag what breaks the order and pass
what keeps it."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402


def tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


class LayerCheck(unittest.TestCase):
    CASES = [
        # (files, number of breaches)
        ({"src/Kestrin.UI.Dialogs/A.cpp": '#include "core/B.h"\n#include "data/C.h"\n'}, 0),
        ({"src/host/A.cpp": '#include "Kestrin.UI.Dialogs/B.h"\n'}, 0),
        ({"src/core/A.cpp": '#include "host/CKestrinIMDlg.h"\n'}, 1),
        ({"src/core/A.cpp": '  #  include "Kestrin.UI.Dialogs/X.h"\n#include "skin/Y.h"\n'}, 2),
        ({"src/Dravo.UI/A.cpp": '#include "Dravo.UI.Controls/B.h"\n'}, 1),
        ({"src/data/A.h": '#include "resources/resource.h"\n'}, 1),  # peers of one rank stay apart
        ({"src/newfolder/A.cpp": "\n"}, 1),
        ({"src/core/A.cpp": "\n", "platform/afx/B.cpp": '#include "core/A.h"\n'}, 1),
        ({"src/core/A.cpp": "\n", "platform/afx/B.cpp": "#include <afx/CWnd.h>\n"}, 0),
    ]

    def test_cases(self):
        for files, expected in self.CASES:
            with self.subTest(files=files), tempfile.TemporaryDirectory() as root:
                tree(root, files)
                platform = os.path.join(root, "platform")
                found = check_layers.breaches(os.path.join(root, "src"),
                                              platform if os.path.isdir(platform) else None)
                self.assertEqual(expected, len(found), found)


if __name__ == "__main__":
    unittest.main()
