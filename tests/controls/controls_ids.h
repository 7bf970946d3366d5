// Resources of the controls' tests (181 is the skin chooser's own number).
#pragma once
#define IDD_CHANGESKIN 181
#define IDB_SLIDER_CHANNEL 9301
#define IDB_SLIDER_ACTIVE 9302
#define IDB_SLIDER_THUMB 9303
#define IDB_SLIDER_THUMB_ACTIVE 9304
#define IDB_SLIDER_THUMB_WIDE 9305
#define IDB_SLIDER_THUMB_HUGE 9306
#define IDB_ARROW_NORMAL 9307
#define IDB_ARROW_HOVER 9308
#define IDB_ARROW_PRESSED 9309
#define IDR_TEST_MENU 9400
#define ID_MENU_A 9411
#define ID_MENU_B 9412
#define ID_MENU_D 9413
