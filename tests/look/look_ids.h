// Dialog templates of the look tests (167 is the message box's own).
#pragma once
#define IDD_LOOK_MESSAGEBOX 167
#define IDD_LOOK_SAMPLE 9101
#define IDD_LOOK_PAGE 9102
#define IDC_LOOK_EDIT 9110
#define IDD_LOOK_PLAIN 9103
#define IDC_LOOK_PLAIN_EDIT 9111
