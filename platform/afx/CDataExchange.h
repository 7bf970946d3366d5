// Dialog data exchange: DoDataExchange lists DDX_ calls that move values
// between a dialog's controls and its members, in the direction UpdateData
// asks for (save: from the controls).
#pragma once

#include <afx/CString.h>
#include <afx/CWnd.h>

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl;
    BOOL m_bEditLastControl;
    int m_idLastControl;

    // The control with this id; a missing control throws CNotSupportedException.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Refuses the exchange: focus goes back to the last control prepared.
    [[noreturn]] void Fail();
};

// Binds a control member to the dialog's control, subclassing it once.
void AFXAPI DDX_Control(CDataExchange* dx, int id, CWnd& control);
void AFXAPI DDX_Text(CDataExchange* dx, int id, CString& value);
void AFXAPI DDX_Text(CDataExchange* dx, int id, int& value);
void AFXAPI DDX_Text(CDataExchange* dx, int id, UINT& value);
void AFXAPI DDX_Text(CDataExchange* dx, int id, long& value);
void AFXAPI DDX_Text(CDataExchange* dx, int id, DWORD& value);
void AFXAPI DDX_Text(CDataExchange* dx, int id, double& value);
// 0 clear, 1 ticked, 2 indeterminate.
void AFXAPI DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the ticked radio button in the group that starts at `id`
// (controls that are no radio buttons are skipped), -1 for none.
void AFXAPI DDX_Radio(CDataExchange* dx, int id, int& value);
void AFXAPI DDX_CBIndex(CDataExchange* dx, int id, int& index);
void AFXAPI DDX_CBString(CDataExchange* dx, int id, CString& value);
void AFXAPI DDX_LBIndex(CDataExchange* dx, int id, int& index);
void AFXAPI DDX_LBString(CDataExchange* dx, int id, CString& value);
void AFXAPI DDX_Slider(CDataExchange* dx, int id, int& value);

void AFXAPI DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
void AFXAPI DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void AFXAPI DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);
