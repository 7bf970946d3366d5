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

// The close-notice box: quit or hide to the tray, and whether to remember.
#define IDD_CLOSENOTICE 174
#define IDC_CLOSENOTICE_QUIT 174
#define IDC_CLOSENOTICE_REMEMBER 1068
#define IDC_CLOSENOTICE_TRAY 1078
#define IDC_CLOSENOTICE_TEXT 1079

// The main window's volume sliders and the busy animation of its balance.
#define IDB_SLIDER_ACTIVE 172
#define IDB_SLIDER_THUMB 173
#define IDB_SLIDER_CHANNEL 180
#define IDR_BUSY_GIF 199

// The main window's pages and pop-ups; each window places and fills itself.
#define IDD_CONFIGURATION 109
#define IDD_SEARCHER 151
#define IDD_KEYBOARD 153
#define IDD_CHARGE 164
#define IDD_CALLINCOME 166
#define IDD_MEMMANAGER 188
#define IDD_CONTACT 190
#define IDD_HISTORY 203
#define IDD_CALLFRIENDGROUP 204
#define IDD_GROUPCALL 205

// The main window's controls.
#define IDC_MAIN_FREQUENT_TREE 1034
#define IDC_MAIN_RECORD_TREE 1035
#define IDC_MAIN_GROUP_TREE 1036
#define IDC_MAIN_SPARE_TREE 1048
#define IDC_MAIN_LARGE_BROWSER 1038
#define IDC_MAIN_SMALL_BROWSER 1039
#define IDC_MAIN_HEADER_EDIT 1004
#define IDC_MAIN_SPARE_EDIT 1005
#define IDC_MAIN_SPEAKER_SLIDER 1073
#define IDC_MAIN_SPARE_BITMAP 1074
#define IDC_MAIN_MICROPHONE_SLIDER 1075
#define IDC_MAIN_BUSY 1093

// The main window's settings menu.
#define IDR_SETTINGS_MENU 160
#define ID_SETTINGS_HELP 32794
#define ID_SETTINGS_SWITCH_USER 32795
#define ID_SETTINGS_RATES 32805
#define ID_SETTINGS_RECHARGE 32806
#define ID_SETTINGS_ABOUT 32808
#define ID_SETTINGS_OPTIONS 32840
