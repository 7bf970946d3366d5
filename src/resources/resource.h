// Numbers of the program's own resources. Windows, dialogs and tests refer
// to them by these numbers, so they never change.
#pragma once

// The host window and the windows it makes at start-up.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_KESTRINIM_DIALOG 102
#define IDD_LOGIN 105
#define IDR_MAINFRAME 128
#define IDD_MAIN 129

// An all-black 32 x 32 icon: the tray-icon search draws it and looks for it.
#define IDI_TRAY_SCAN 143

// The tray icon's menu: "显示" and "退出".
#define IDR_TRAY_MENU 150

// The login-progress window and the registration page.
#define IDD_LOGIN_WAIT 163
#define IDD_REGISTER 165

// The pop-up shared by the message boxes and the system-message window.
#define IDD_MESSAGEBOX 167
#define IDC_MESSAGEBOX_TREE 1083
#define IDC_MESSAGEBOX_VIEW 1086

// The skin chooser: an empty pop-up that sizes and fills itself.
#define IDD_CHANGESKIN 181

// The login window that holds the login and registration pages.
#define IDD_LOGIN_BK 202

// Controls of the login page and the registration page.
#define IDC_LOGIN_ACCOUNT 1003
#define IDC_LOGIN_PASSWORD 1004
#define IDC_REGISTER_PHONE 1004
#define IDC_REGISTER_PASSWORD 1005
#define IDC_REGISTER_TERMS 1068

// Commands of the tray menu.
#define ID_TRAY_EXIT 32790
#define ID_TRAY_SHOW 32791
