// The About box of the host's system menu: the program's icon, two lines
// about the program and OK.
#pragma once

#include <afx/CDialog.h>
#include "resources/resource.h"

class CAboutDlg : public CDialog {
public:
    enum { IDD = IDD_ABOUTBOX };
    CAboutDlg() : CDialog(IDD, nullptr) {}
};
