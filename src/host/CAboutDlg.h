// The About box of the host's system menu: the program's icon, two lines
// about the program and OK.
#pragma once

#include <afx/CDialog.h>

class CAboutDlg : public CDialog {
public:
    enum { IDD = 100 };
    CAboutDlg() : CDialog(IDD, nullptr) {}
};
