// Numbers of the program's own resources. Windows, dialogs and tests refer
// to them by these numbers, so they never change.
#pragma once

// The pop-up shared by the message boxes and the system-message window.
#define IDD_MESSAGEBOX 167
#define IDC_MESSAGEBOX_TREE 1083
#define IDC_MESSAGEBOX_VIEW 1086

// The skin chooser: an empty pop-up that sizes and fills itself.
#define IDD_CHANGESKIN 181

// An all-black 32 x 32 icon: the tray-icon search draws it and looks for it.
#define IDI_TRAY_SCAN 143

// The account and auxiliary windows made on demand or once by the main
// window: chat, profile, emoticon picker, notice and web advertisement.
#define IDD_CHAT 104
#define IDD_USERINFO 106
#define IDD_USERFACE 112
#define IDD_USERINFO_FORM 135
#define IDD_WARN 136
#define IDR_CHAT_SENDMODE 149
#define IDD_WEBADV 169
#define IDD_WEBADV_BROWSER 170
#define IDC_CHAT_HISTORY 1030
#define IDC_CHAT_INPUT 1031
#define IDC_WEBADV_BROWSER 1082
#define ID_CHAT_SEND_ENTER 32787
#define ID_CHAT_SEND_CTRLENTER 32788
#define ID_CHAT_AUTOREPLY 32789
