"""The main-window reach check on small files: it must flag the main window's
class as a page's pointer, its members and its header, and pass the interface
and the stateless helpers."""

import os
import re
import sys
import tempfile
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
        ('#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"\n    rows.push_back(KNMainDialog::GroupRowText(*group));\n', False),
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


class WindowsFolderCheck(unittest.TestCase):
    """The whole folder, its subfolders included, as the build checks it."""
    FILES = {
        "MainWindow/KNMainDialog.h": "class KNMainDialog {\npublic:\n    int m_open;\n};\n",
        "MainWindow/KNMainDialogPages.cpp": "    KNMainDialog* self = this;\n",
        "Login/KNLoginDialog.cpp": "    KNMainDialog* mainWindow = nullptr;\n",
        "Shared/Deeper/A.cpp": "    KNMainDialog::DialTab;\n",
        "Shared/B.h": "    IMainWindow* mainWindow = nullptr;\n",
        "C.cpp": "    KNMainDialog* mainWindow = nullptr;\n",
    }

    def test_every_subfolder_is_read(self):
        with tempfile.TemporaryDirectory() as root:
            for path, text in self.FILES.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
            found = check_main_window_reach.check(root)
        self.assertEqual(["C.cpp", "Login/KNLoginDialog.cpp", "MainWindow/KNMainDialog.h",
                          "Shared/Deeper/A.cpp"],
                         sorted(line.split(":")[0].replace(os.sep, "/") for line in found))


if __name__ == "__main__":
    unittest.main()
