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
        ({"src/data/A.h": '#include "resources/resource.h"\n'}, 1),
        # The general tools stand below everything else of the program.
        ({"src/core/A.cpp": '#include "base/OwnedThread.h"\n', "src/base/OwnedThread.h": "\n"}, 0),
        ({"src/Kestrin.UI.Dialogs/A.cpp": '#include "base/MD5.h"\n'}, 0),
        ({"src/base/A.cpp": '#include "core/KNAccountClient.h"\n'}, 1),
        ({"src/base/A.cpp": '#include "data/KNUser.h"\n'}, 1),
        ({"src/base/A.cpp": '#include "resources/resource.h"\n'}, 1),  # peers of one rank stay apart
        ({"src/newfolder/A.cpp": "\n"}, 1),
        ({"src/core/A.cpp": "\n", "platform/afx/B.cpp": '#include "core/A.h"\n'}, 1),
        ({"src/core/A.cpp": "\n", "platform/afx/B.cpp": "#include <afx/CWnd.h>\n"}, 0),
        # Every form of naming a file of a higher layer.
        ({"src/core/A.cpp": '#include <host/CKestrinIMDlg.h>\n'}, 1),
        ({"src/core/A.cpp": '#include "../host/CKestrinIMDlg.h"\n'}, 1),
        ({"src/core/A.cpp": '#include "./../host/CKestrinIMDlg.h"\n'}, 1),
        ({"src/core/A.cpp": '#include "..\\\\host\\\\CKestrinIMDlg.h"\n'}, 1),
        ({"src/core/A.cpp": '#include "../skin/../host/X.h"\n'}, 1),
        ({"src/Kestrin.UI.Dialogs/login/A.cpp": '#include "../../host/X.h"\n'}, 1),
        ({"src/Kestrin.UI.Dialogs/Login/Page/A.cpp": '#include "host/CKestrinIMDlg.h"\n'}, 1),
        ({"src/core/A.cpp": '#include "../data/X.h"\n#include <core/Y.h>\n'}, 0),
        # Within one layer, subfolders reach each other however they are named.
        ({"src/Kestrin.UI.Dialogs/login/A.cpp": '#include "../shared/B.h"\n',
          "src/Kestrin.UI.Dialogs/shared/B.h": "\n"}, 0),
        # A file beside the includer is its own, even with a layer's name.
        ({"src/core/A.cpp": '#include "host/X.h"\n', "src/core/host/X.h": "\n"}, 0),
        ({"src/core/A.cpp": "\n", "platform/afx/B.cpp": '#include <core/A.h>\n'}, 1),
        ({"src/core/A.cpp": "\n", "platform/afx/B.cpp": '#include "../../src/core/A.h"\n'}, 1),
        # System headers and the framework are no layer.
        ({"src/core/A.cpp": '#include <windows.h>\n#include <afx/CWnd.h>\n'}, 0),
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
