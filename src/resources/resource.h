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

// The credit page's two panels: the daily sign-in with its picture control,
// and the prepaid-card recharge with its three digit fields.
#define IDD_SIGN 193
#define IDC_SIGN_PICTURE 1089
#define IDD_RECHARGE 194
#define IDC_RECHARGE_PHONE 1004
#define IDC_RECHARGE_CARD 1005
#define IDC_RECHARGE_PASSWORD 1006
// The dial pad: its number box, four statics and a button that are never
// shown.
#define IDC_KEYBOARD_NUMBER 1080
#define IDC_KEYBOARD_1065 1065
#define IDC_KEYBOARD_1066 1066
#define IDC_KEYBOARD_DURATION_LABEL 1067
#define IDC_KEYBOARD_DURATION 1068
#define IDC_KEYBOARD_BUTTON1 1047

// The incoming-call window's two statics, never shown.
#define IDC_CALLINCOME_PRIVATE 1069
#define IDC_CALLINCOME_CALL 1070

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

// Commands the main window still answers though no menu it loads sends them:
// the six presence states, the frequent-contacts tree's entries and a few
// settings.
#define ID_PRESENCE_ONLINE 32771
#define ID_PRESENCE_CALL_ME 32772
#define ID_PRESENCE_AWAY 32773
#define ID_PRESENCE_BUSY 32774
#define ID_PRESENCE_DO_NOT_DISTURB 32775
#define ID_PRESENCE_INVISIBLE 32776
#define ID_FREQUENT_DELETE 32777
#define ID_FREQUENT_RENAME 32778
#define ID_FREQUENT_ADD_CONTACT 32779
#define ID_FREQUENT_CALL 32780
#define ID_MAIN_NOTHING 32781
#define ID_FREQUENT_REMOVE_FRIEND 32783
#define ID_MAIN_SYNC_DONE 32801
#define ID_MAIN_HELP_AGAIN 32807
#define ID_MAIN_ASK_AGAIN 32812
#define ID_MAIN_NO_AUTO_LOGIN 32814
#define ID_MAIN_CLEAR_RECORDS 32826

// The contact list page, its menus and its synchronisation animation.
#define IDC_CONTACT_SEARCH 1004
#define IDC_CONTACT_TREE 1087
#define IDC_CONTACT_BUSY 1088
#define IDC_CONTACT_SPARE 1089
#define IDR_CONTACT_ENTRY_MENU 148
#define IDR_CONTACT_CATEGORY_MENU 191
#define IDR_SYNC_GIF 208
#define ID_CONTACT_ALL 32829
#define ID_CONTACT_FRIENDS_ONLY 32830
#define ID_CONTACT_CALL 32832
#define ID_CONTACT_ADD 32833
#define ID_CONTACT_DELETE 32834
#define ID_CONTACT_EDIT 32835
#define ID_CONTACT_FRIEND_CALL 32836

// The call-history page and its menus.
#define IDC_HISTORY_TREE 1090
#define IDR_HISTORY_MENU 161
#define IDR_HISTORY_CLEAR_MENU 162
#define ID_HISTORY_CALL 32797
#define ID_HISTORY_CLEAR 32799
#define ID_HISTORY_ADD_CONTACT 32818

// The contact editor's two edits.
#define IDC_SEARCHER_NAME 1004
#define IDC_SEARCHER_NUMBER 1005
// The call-group page, the conference window and the member picker.
#define IDC_GROUPCALL_TREE 1094
#define IDC_GROUPCALL_BUSY 1095
#define IDR_GROUPCALL_MENU 186
#define ID_GROUPCALL_NEW 32822
#define ID_GROUPCALL_RENAME 32823
#define ID_GROUPCALL_DELETE 32824
#define IDC_CALLFRIENDGROUP_TREE 1091
#define IDC_CALLFRIENDGROUP_BUSY 1092
#define IDR_CONFERENCE_GIF 1089
#define IDC_MEMMANAGER_CONTACTS 1084
#define IDC_MEMMANAGER_CHOSEN 1085
#define IDC_MEMMANAGER_NUMBER 1004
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
