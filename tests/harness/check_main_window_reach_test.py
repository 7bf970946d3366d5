"""The main-window reach check on small files: it must flag the main window's
class as a page's pointer, its members and its header, and pass the interface
and the stateless helpers."""

import os
import re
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


class MainWindowDataCheck(unittest.TestCase):
    HEAD = "class KNMainDialog : public KNDialog,\n                     public IMainWindow {\n"
    CASES = [
        # (class body, flagged members)
        ("public:\n    CString m_account;\n", ["m_account"]),
        ("public:\n    std::atomic<bool> m_inCall{false};\n", ["m_inCall"]),
        ("public:\n    Controls::KNButton m_buttons[ButtonCount];\n", ["m_buttons"]),
        ("public:\n    std::function<std::unique_ptr<VolumeControl>()> m_makeVolumeControl;\n", ["m_makeVolumeControl"]),
        ("protected:\n    CString m_webBase;  // the service's base\n", ["m_webBase"]),
        ("    CString m_account;\npublic:\n", []),
        ("public:\n    CString Account() const override { return m_account; }\n", []),
        ("public:\n    void SetLoginAccount(const CString& account) {\n        m_account = account;\n    }\n", []),
        ("public:\n    // CString m_account;\nprivate:\n    CString m_account;\n", []),
        ("public:\n    void Go();\nprivate:\n    std::unique_ptr<CKeyBoard> m_pKeyBoard;\n", []),
    ]

    def test_cases(self):
        for body, flagged in self.CASES:
            with self.subTest(body=body):
                found = check_main_window_reach.open_data_members(self.HEAD + body + "};\nint m_after;\n")
                self.assertEqual(flagged, [re.search(r"\bm_\w+", line).group(0) for _, line in found])


if __name__ == "__main__":
    unittest.main()
