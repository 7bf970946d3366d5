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
