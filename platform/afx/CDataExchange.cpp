/*
 * Moves values between a dialog's controls and its data, one DDX_ call per control. Each call
 * first goes through PrepareCtrl or PrepareEditCtrl, which find the control by id and record it as
 * the last control. It then reads the control when m_bSaveAndValidate is set, or writes it when it
 * is not. The DDV_ checks rely on that record, so each one must come right after the DDX_ call for
 * its control. When saving, they show a message and call Fail, which returns focus to that control
 * and throws to abort the exchange.
 */
#include <afx/CDataExchange.h>

#include <afx/CException.h>
#include <afx/CWinApp.h>

#include <cerrno>
#include <cstdlib>

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog), m_hWndLastControl(nullptr),
      m_bEditLastControl(FALSE), m_idLastControl(0) {}

// A missing control throws before anything is recorded, so the last-control fields keep the
// previous call's values. The edit flag is reset here so that Fail never sends EM_SETSEL to a
// button or list; PrepareEditCtrl sets it again afterwards.
HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), id);
    if (control == nullptr) {
        AfxTrace("data exchange: the dialog has no control %d\n", id);
        AfxThrowNotSupportedException();
    }
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    m_idLastControl = id;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return control;
}

// The focus moves only while saving; on load it just throws. EM_SETSEL with 0 and -1 selects all
// the text, so the user can retype the bad entry at once.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_hWndLastControl != nullptr) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void AFXAPI DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // Returning early once the member has a window lets every UpdateData call reach this line
    // while the control is subclassed only the first time.
    if (control.m_hWnd != nullptr) return;
    HWND h = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(h)) AfxThrowNotSupportedException();
}

namespace {
// Read as CWnd reads it: a Rich Edit counts characters, not bytes.
CString WindowText(HWND h) {
    CString text;
    CWnd::FromHandle(h)->GetWindowText(text);
    return text;
}

// Leaves the text alone when it is already right, so that the control does
// not flicker or lose its selection.
void SetWindowTextIfChanged(HWND h, const char* text) {
    if (WindowText(h) != text) ::SetWindowTextA(h, text);
}

// To show a value, it is widened to double or long long, so one "%.15g" or "%lld" format covers
// every T. When saving, the text is trimmed and then parsed. The parse is refused if the text is
// empty, has no digits, has trailing characters or is out of range. For example, " 42 " becomes
// "42", which parses to 42. "42x" leaves end on 'x' and fails.
template <class T>
void ExchangeNumber(CDataExchange* dx, int id, T& value, const char* format, bool isFloat,
                    const char* prompt) {
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        CString text;
        if (isFloat) text.Format(format, static_cast<double>(value));
        else text.Format(format, static_cast<long long>(value));
        SetWindowTextIfChanged(control, text);
        return;
    }
    CString text = WindowText(control);
    text.Trim();
    const char* begin = text;
    char* end = nullptr;
    // strtod and strtoll set errno only on error, so it is cleared first; otherwise an old ERANGE
    // would reject a good number.
    errno = 0;
    T parsed{};
    if (isFloat) parsed = static_cast<T>(std::strtod(begin, &end));
    else parsed = static_cast<T>(std::strtoll(begin, &end, 10));
    if (text.IsEmpty() || end == begin || *end != '\0' || errno == ERANGE) {
        AfxMessageBox(prompt, MB_ICONEXCLAMATION);
        dx->Fail();
    }
    // This is reached only when the checks pass, because Fail never returns; the member keeps its
    // old value on bad input.
    value = parsed;
}
}  // namespace

void AFXAPI DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) value = WindowText(control);
    else SetWindowTextIfChanged(control, value);
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, int& value) {
    ExchangeNumber(dx, id, value, "%lld", false, "请输入一个整数。");
}
void AFXAPI DDX_Text(CDataExchange* dx, int id, UINT& value) {
    ExchangeNumber(dx, id, value, "%lld", false, "请输入一个正整数。");
}
void AFXAPI DDX_Text(CDataExchange* dx, int id, long& value) {
    ExchangeNumber(dx, id, value, "%lld", false, "请输入一个整数。");
}
void AFXAPI DDX_Text(CDataExchange* dx, int id, DWORD& value) {
    ExchangeNumber(dx, id, value, "%lld", false, "请输入一个正整数。");
}
void AFXAPI DDX_Text(CDataExchange* dx, int id, double& value) {
    // "%.15g" shows at most 15 significant digits without trailing zeros: 0.1 appears as "0.1",
    // not "0.100000".
    ExchangeNumber(dx, id, value, "%.15g", true, "请输入一个数字。");
}

void AFXAPI DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    } else {
        // An out-of-range value is written back as 0 before it is sent, so a member holding 5
        // becomes 0 and the box shows clear.
        if (value < 0 || value > 2) value = 0;
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

// On load, any value below -1 becomes -1, which ticks no button. On save, the value starts at -1
// and keeps it if no button is checked. The do-while examines the first control even though it
// usually carries WS_GROUP itself. The walk then follows the next siblings until the next WS_GROUP
// control. Only radio buttons advance index: for radio, static, radio, the second radio is 1.
void AFXAPI DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        if (value < -1) value = -1;
    } else {
        value = -1;
    }
    int index = 0;
    do {
        UINT code = static_cast<UINT>(::SendMessageA(control, WM_GETDLGCODE, 0, 0));
        if (code & DLGC_RADIOBUTTON) {
            if (dx->m_bSaveAndValidate) {
                if (::SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
            } else {
                ::SendMessageA(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            ++index;
        }
        control = ::GetWindow(control, GW_HWNDNEXT);
    } while (control != nullptr && !(::GetWindowLongA(control, GWL_STYLE) & WS_GROUP));
}

void AFXAPI DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND control = dx->PrepareCtrl(id);
    // With no selection, CB_GETCURSEL answers CB_ERR, which is -1, so the member reads -1.
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
    else ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AFXAPI DDX_CBString(CDataExchange* dx, int id, CString& value) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        // The window text is taken rather than the selected item, so text typed into the combo's
        // edit field is what the member gets.
        value = WindowText(control);
        return;
    }
    // Select the first item that starts with the text; else show the text.
    LRESULT found = ::SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(static_cast<const char*>(value)));
    if (found == CB_ERR) SetWindowTextIfChanged(control, value);
}

void AFXAPI DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessageA(control, LB_GETCURSEL, 0, 0));
    else ::SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AFXAPI DDX_LBString(CDataExchange* dx, int id, CString& value) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        LRESULT sel = ::SendMessageA(control, LB_GETCURSEL, 0, 0);
        if (sel == LB_ERR) {
            value.Empty();
            return;
        }
        int length = static_cast<int>(::SendMessageA(control, LB_GETTEXTLEN, sel, 0));
        // A negative length is clamped so the buffer still holds at least the terminator; the
        // preset '\0' leaves an empty string if LB_GETTEXT writes nothing.
        if (length < 0) length = 0;
        char* buffer = value.GetBuffer(length + 1);
        buffer[0] = '\0';
        ::SendMessageA(control, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(buffer));
        // The length told may exceed the text (double-byte texts in an ANSI list).
        value.ReleaseBuffer();
    } else {
        ::SendMessageA(control, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(static_cast<const char*>(value)));
    }
}

void AFXAPI DDX_Slider(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareCtrl(id);
    // TRUE in wParam makes the trackbar redraw at the new position.
    if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessageA(control, TBM_GETPOS, 0, 0));
    else ::SendMessageA(control, TBM_SETPOS, TRUE, value);
}

void AFXAPI DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
    // On load this only limits typing, and only when the last control was prepared as an edit.
    // DDX_Text followed by DDV_MaxChars(dx, s, 20) lets the user type at most 20 characters. On
    // save, 21 characters fail.
    if (!dx->m_bSaveAndValidate) {
        if (dx->m_hWndLastControl != nullptr && dx->m_bEditLastControl)
            ::SendMessageA(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
        return;
    }
    if (value.GetLength() > maxChars) {
        CString prompt;
        prompt.Format("输入的内容不能超过 %d 个字符。", maxChars);
        AfxMessageBox(prompt, MB_ICONEXCLAMATION);
        dx->Fail();
    }
}

void AFXAPI DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
    // Nothing is checked on load. With a range of 1 to 10, a value of 0 shows the message and Fail
    // puts focus back on the field.
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    CString prompt;
    prompt.Format("请输入 %d 到 %d 之间的整数。", minValue, maxValue);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    dx->Fail();
}

void AFXAPI DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue) {
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    CString prompt;
    prompt.Format("请输入 %u 到 %u 之间的整数。", minValue, maxValue);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    dx->Fail();
}
