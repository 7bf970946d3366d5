"""The control-name check on single lines: it must flag a written number
where a name belongs and pass names, expressions and other numbers."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_control_names  # noqa: E402


class ControlNameCheck(unittest.TestCase):
    CASES = [
        # (line, flagged)
        ("    ON_COMMAND(32790, &KNMainDialog::OnTrayExit)", True),
        ("    ON_NOTIFY_RANGE(NM_CLICK, 1034, 1035, &KNMainDialog::OnTreeClick)", True),
        ("    ON_COMMAND(ID_TRAY_EXIT, &KNMainDialog::OnTrayExit)", False),
        ("    ON_CONTROL_RANGE(EN_SETFOCUS, FirstFieldId, FirstFieldId + FieldCount - 1, &A::OnFocus)", False),
        ("    ON_MESSAGE(WM_USER + 1, &A::OnTray)", False),
        ("    DDX_Check(dx, 1068, m_remember);", True),
        ("    DDX_Check(dx, IDC_CLOSENOTICE_REMEMBER, m_remember);", False),
        ("        CWnd* edit = GetDlgItem(1004);", True),
        ("    editor->SetDlgItemText(1004, name);", True),
        ("    editor->SetDlgItemText(KNSearcherDialog::IDC_NAME, name);", False),
        ("    HWND item = ::GetDlgItem(m_hWnd, 1080);", True),
        ("    HWND item = ::GetDlgItem(m_hWnd, IDC_KEYBOARD_NUMBER);", False),
        ('    m_busyAnimation.Load(MAKEINTRESOURCEA(199), "gif");', True),
        ('    m_busyAnimation.Load(MAKEINTRESOURCEA(IDR_BUSY_GIF), "gif");', False),
        ("    SetTimer(kCountdownTimer, 1000, nullptr);", False),
        ("    // GetDlgItem(1004) once held the header's edit", False),
        # A class enum names resource.h's numbers instead of copying them.
        ("    enum { IDD = 129 };", True),
        ("    enum Control { IDC_TREE = 1090 };", True),
        ("    enum { IDC_ACCOUNT = 1003, IDC_PASSWORD = 1004 };", True),
        ("        ID_CONTACT_ALL = 32829,", True),
        ("    enum { IDR_GIF=1089 };", True),
        ("    enum { IDD = IDD_MAIN };", False),
        ("    enum Control { IDC_TREE = IDC_HISTORY_TREE };", False),
        ("        ID_ALL = ID_CONTACT_ALL,", False),
        ("    enum { kTipTimer = 1000, kConnectTimer = 103 };", False),
        ("    enum Tab { ContactTab = 0, DialTab = 1 };", False),
        ("    int IDLE = 5;", False),
        # Menus, icons and strings are loaded by name.
        ("    m_menu.LoadMenu(161);", True),
        ("    if (m_trayMenu.GetSafeHmenu() == nullptr) m_trayMenu.LoadMenu(150);", True),
        ("    m_hIcon = AfxGetApp()->LoadIcon(128);", True),
        ("    if (about.LoadString(101) && !about.IsEmpty()) {", True),
        ("    m_menu.LoadMenu(IDR_HISTORY_MENU);", False),
        ("    about.LoadString(IDS_ABOUTBOX);", False),
        # The program's own names for a resource or command take resource.h's.
        ("const int kSyncGif = 208;", True),
        ("constexpr UINT kAboutStringId = 101;", True),
        ("constexpr UINT kAppIconId = 128;", True),
        ("constexpr int kScanIconResource = 143;", True),
        ("    enum Command { NewGroupCommand = 32822, RenameGroupCommand = 32823 };", True),
        ("    enum Command { NewGroupCommand = ID_GROUPCALL_NEW };", False),
        ("    UINT_PTR m_timerId = 0;", False),
        ("    enum { FieldCount = 19, FirstFieldId = 10 };", False),
        ("    enum { kDialDelay = 2000, kTipTimer = 1000 };", False),
    ]

    def test_cases(self):
        for line, flagged in self.CASES:
            with self.subTest(line=line):
                self.assertEqual(flagged, bool(check_control_names.raw_numbers(line)))


if __name__ == "__main__":
    unittest.main()
