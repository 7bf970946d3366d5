"""The main-window reach check on small files: it must flag the main window's
class as a page's pointer, its members and its header, and pass the interface
and the stateless helpers."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_main_window_reach  # noqa: E402


class MainWindowReachCheck(unittest.TestCase):
    CASES = [
        # (file text, flagged)
        ("class KNMainDialog;\n    KNMainDialog* mainWindow = nullptr;\n", True),
        ('#include "Kestrin.UI.Dialogs/KNMainDialog.h"\nvoid A::F() { mainWindow->GroupsChanged(); }\n', True),
        ("    if (selected) tabs->SelectItem(KNMainDialog::DialTab);\n", True),
        ("    KNMainDialog& main = static_cast<KNMainDialog&>(*mainWindow->Window());\n", True),
        ('#include "Kestrin.UI.Dialogs/KNMainDialog.h"\n    rows.push_back(KNMainDialog::GroupRowText(*group));\n', False),
        ('#include "Kestrin.UI.Dialogs/IMainWindow.h"\n    IMainWindow* mainWindow = nullptr;\n', False),
        ("    // KNMainDialog makes this page\n", False),
    ]

    def test_cases(self):
        for text, flagged in self.CASES:
            with self.subTest(text=text):
                self.assertEqual(flagged, bool(check_main_window_reach.mentions(text)))


if __name__ == "__main__":
    unittest.main()
