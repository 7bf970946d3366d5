// Resource ids of the framework's test dialogs.
#pragma once

// Template ids given to CDialog and LoadMenu; each must name a template in the test program's
// resources.
#define IDD_SAMPLE 200
#define IDD_PAGE 201
#define IDD_PLAIN 202
#define IDD_BROWSER 203
#define IDR_POPUP 210

// Control ids inside those dialogs, used by DDX_Control, SubclassDlgItem, ON_BN_CLICKED and
// ON_NOTIFY entries.
#define IDC_NAME 1001
#define IDC_AGE 1002
#define IDC_REMEMBER 1003
#define IDC_QUIT 1004
#define IDC_TRAY 1005
#define IDC_QUESTION 1006
#define IDC_REFLECT 1007
#define IDC_OWNERDRAW 1008
#define IDC_LABEL 1009
#define IDC_PASSWORD 1010
#define IDC_LIST 1011
#define IDC_PAGE_EDIT 1020
#define IDC_BROWSER 1030
#define IDC_BROWSER_PLACEHOLDER 1031
#define IDC_BROKEN_CONTROL 1032

#define ID_POPUP_FIRST 2001
#define ID_POPUP_SECOND 2002
