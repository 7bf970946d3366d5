// The message-map macros, with the handler signatures of the framework.
// A map is written in a .cpp file:
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//       ON_WM_PAINT()
//       ON_BN_CLICKED(IDC_GO, &CMyDialog::OnGo)
//   END_MESSAGE_MAP()
// and its class declares DECLARE_MESSAGE_MAP().
#pragma once

#include <afx/CCmdTarget.h>

// Builds one static table of entries per class, each pairing a message, a notification code and an
// id range with a captureless lambda that casts the CCmdTarget back to the class and calls its
// handler with arguments unpacked from wParam and lParam. BEGIN_MESSAGE_MAP defines the two
// functions DECLARE_MESSAGE_MAP declares and opens the array, the entry macros fill it, and
// END_MESSAGE_MAP closes it and links it to the base class's table. Entry macros work only between
// those two, since their bodies name BEGIN_MESSAGE_MAP's ThisClass typedef and their own lambda's
// afxCall parameter. AFX_ENTRY's lambda always returns true; AFX_ENTRY_EX's returns whether the
// handler's value was nonzero.
#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

// GetMessageMap is the virtual override DECLARE_MESSAGE_MAP promised and only returns the static
// table; GetThisMessageMap is static so that a derived class's END_MESSAGE_MAP can name it through
// TheBaseClass. The sizeof cast stops the map compiling unless theClass is complete here, and the
// table and map are function-local statics, so every object of the class shares one.
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        static_cast<void>(sizeof(ThisClass)); \
        static const AFX_MSGMAP_ENTRY afxMessageEntries[] = {

// The entry of zeros and null pointers ends the array, so readers of the table need no count. The
// map stores the base's GetThisMessageMap as a function pointer, not the base table, so for
// CMyDialog the chain goes on by calling CDialog::GetThisMessageMap; baseClass must therefore
// declare a map of its own or inherit one under that name.
#define END_MESSAGE_MAP() \
            {0, 0, 0, 0, nullptr, nullptr}}; \
        static const AFX_MSGMAP afxMessageMap = {&TheBaseClass::GetThisMessageMap, \
                                                 &afxMessageEntries[0]}; \
        return &afxMessageMap; \
    }

// An entry whose body runs with `self` (the object) and `afxCall` (the
// message, whose result the body sets).
#define AFX_ENTRY(message, code, id, lastId, ...) \
    {static_cast<UINT>(message), static_cast<UINT>(code), static_cast<UINT>(id), \
     static_cast<UINT>(lastId), nullptr, \
     [](CCmdTarget* afxTarget, AFX_MSGCALL& afxCall) -> bool { \
         ThisClass* self = static_cast<ThisClass*>(afxTarget); \
         (void)self; (void)afxCall; \
         __VA_ARGS__; \
         return true; \
     }},
// An entry whose handler may decline: the body evaluates to the decision.
#define AFX_ENTRY_EX(message, code, id, lastId, ...) \
    {static_cast<UINT>(message), static_cast<UINT>(code), static_cast<UINT>(id), \
     static_cast<UINT>(lastId), nullptr, \
     [](CCmdTarget* afxTarget, AFX_MSGCALL& afxCall) -> bool { \
         ThisClass* self = static_cast<ThisClass*>(afxTarget); \
         (void)self; (void)afxCall; \
         return (__VA_ARGS__) != 0; \
     }},
// Plain window messages carry no notification code or id, so those three fields are zero.
#define AFX_WM(message, ...) AFX_ENTRY(message, 0, 0, 0, __VA_ARGS__)

// These four expand to afxCall, so they compile only inside an entry body.
#define AFX_WP afxCall.wParam
#define AFX_LP afxCall.lParam
#define AFX_RESULT afxCall.result
// GET_X_LPARAM and GET_Y_LPARAM sign-extend the 16-bit halves, so points left of or above the
// origin stay negative: a low word of 0xFFF6 gives x = -10, not 65526.
#define AFX_POINT CPoint(GET_X_LPARAM(AFX_LP), GET_Y_LPARAM(AFX_LP))

// ---- window messages ------------------------------------------------------
#define ON_WM_CREATE() \
    AFX_WM(WM_CREATE, AFX_RESULT = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(AFX_LP)))
// The handler's BOOL becomes the result; for WM_NCCREATE a zero result is the system's signal that
// creation fails.
#define ON_WM_NCCREATE() \
    AFX_WM(WM_NCCREATE, AFX_RESULT = self->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(AFX_LP)))
#define ON_WM_DESTROY() AFX_WM(WM_DESTROY, self->OnDestroy())
#define ON_WM_NCDESTROY() AFX_WM(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_CLOSE() AFX_WM(WM_CLOSE, self->OnClose())
#define ON_WM_PAINT() AFX_WM(WM_PAINT, self->OnPaint())
#define ON_WM_NCPAINT() AFX_WM(WM_NCPAINT, self->OnNcPaint())
// A nonzero result tells the system the background is erased; the HDC in wParam reaches the
// handler wrapped by CDC::FromHandle.
#define ON_WM_ERASEBKGND() \
    AFX_WM(WM_ERASEBKGND, AFX_RESULT = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(AFX_WP))))
// The answer is the hit-test code, such as HTCLIENT or HTCAPTION, and the point is in screen
// coordinates.
#define ON_WM_NCHITTEST() \
    AFX_WM(WM_NCHITTEST, AFX_RESULT = self->OnNcHitTest(AFX_POINT))
// No result is assigned here; the handler reports through the structure lParam points to.
#define ON_WM_NCCALCSIZE() \
    AFX_WM(WM_NCCALCSIZE, self->OnNcCalcSize(static_cast<BOOL>(AFX_WP), \
                                             reinterpret_cast<NCCALCSIZE_PARAMS*>(AFX_LP)))
// wParam is TRUE when the caption is to be drawn active; the handler's answer is the result the
// system acts on.
#define ON_WM_NCACTIVATE() \
    AFX_WM(WM_NCACTIVATE, AFX_RESULT = self->OnNcActivate(static_cast<BOOL>(AFX_WP)))
// For non-client mouse messages wParam is the hit-test code of the press and the point is in
// screen coordinates.
#define AFX_NC_MOUSE(message, handler) \
    AFX_WM(message, self->handler(static_cast<UINT>(AFX_WP), AFX_POINT))
#define ON_WM_NCLBUTTONDOWN() AFX_NC_MOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_NC_MOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_NC_MOUSE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_NC_MOUSE(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() AFX_NC_MOUSE(WM_NCRBUTTONUP, OnNcRButtonUp)
#define ON_WM_NCMOUSEMOVE() AFX_NC_MOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
// lParam's low word is the hit-test code and its high word the mouse message that caused the
// query; a nonzero result tells the system the cursor is set.
#define ON_WM_SETCURSOR() \
    AFX_WM(WM_SETCURSOR, AFX_RESULT = self->OnSetCursor( \
        CWnd::FromHandle(reinterpret_cast<HWND>(AFX_WP)), LOWORD(AFX_LP), HIWORD(AFX_LP)))
// For client-area mouse messages wParam holds the key and button flags, such as MK_CONTROL, and
// the point is relative to the client area.
#define AFX_MOUSE(message, handler) \
    AFX_WM(message, self->handler(static_cast<UINT>(AFX_WP), AFX_POINT))
#define ON_WM_MOUSEMOVE() AFX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
// The window class needs CS_DBLCLKS for the system to send this message at all; without it a
// second press arrives as another button-down.
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEHOVER() AFX_MOUSE(WM_MOUSEHOVER, OnMouseHover)
// WM_MOUSELEAVE carries no position, so its handler takes none.
#define ON_WM_MOUSELEAVE() AFX_WM(WM_MOUSELEAVE, self->OnMouseLeave())
// The high word of wParam is cast to short so the wheel delta keeps its sign: 0xFF88 becomes -120,
// one notch toward the user. The point is in screen coordinates.
#define ON_WM_MOUSEWHEEL() \
    AFX_WM(WM_MOUSEWHEEL, AFX_RESULT = self->OnMouseWheel(LOWORD(AFX_WP), \
        static_cast<short>(HIWORD(AFX_WP)), AFX_POINT))
// lParam splits into the hit-test code and the mouse message; the handler's MA_ answer decides
// whether the press activates the window.
#define ON_WM_MOUSEACTIVATE() \
    AFX_WM(WM_MOUSEACTIVATE, AFX_RESULT = self->OnMouseActivate( \
        CWnd::FromHandle(reinterpret_cast<HWND>(AFX_WP)), LOWORD(AFX_LP), HIWORD(AFX_LP)))
// lParam, not wParam, carries the window gaining the capture.
#define ON_WM_CAPTURECHANGED() \
    AFX_WM(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(AFX_LP))))
// wParam is the key or character code; lParam's low word is the repeat count, and its high word,
// scan code and flags, goes whole as the third argument.
#define AFX_KEY(message, handler) \
    AFX_WM(message, self->handler(static_cast<UINT>(AFX_WP), LOWORD(AFX_LP), HIWORD(AFX_LP)))
#define ON_WM_KEYDOWN() AFX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_KEY(WM_SYSCHAR, OnSysChar)
// The handler's DLGC_ bits tell the dialog manager which keys the control wants.
#define ON_WM_GETDLGCODE() AFX_WM(WM_GETDLGCODE, AFX_RESULT = self->OnGetDlgCode())
#define ON_WM_SETFOCUS() \
    AFX_WM(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(AFX_WP))))
#define ON_WM_KILLFOCUS() \
    AFX_WM(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(AFX_WP))))
// The activation state is the low word of wParam and the minimised flag its high word; lParam is
// the other window, the one losing or gaining activation.
#define ON_WM_ACTIVATE() \
    AFX_WM(WM_ACTIVATE, self->OnActivate(LOWORD(AFX_WP), \
        CWnd::FromHandle(reinterpret_cast<HWND>(AFX_LP)), static_cast<BOOL>(HIWORD(AFX_WP))))
#define ON_WM_ACTIVATEAPP() \
    AFX_WM(WM_ACTIVATEAPP, self->OnActivateApp(static_cast<BOOL>(AFX_WP), static_cast<DWORD>(AFX_LP)))
#define ON_WM_ENABLE() AFX_WM(WM_ENABLE, self->OnEnable(static_cast<BOOL>(AFX_WP)))
#define ON_WM_TIMER() AFX_WM(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(AFX_WP)))
#define ON_WM_SIZE() \
    AFX_WM(WM_SIZE, self->OnSize(static_cast<UINT>(AFX_WP), GET_X_LPARAM(AFX_LP), GET_Y_LPARAM(AFX_LP)))
// The result is set to TRUE before the handler runs and the handler is given no way to change it;
// it reshapes the drag rectangle through the pointer instead.
#define ON_WM_SIZING() \
    AFX_WM(WM_SIZING, AFX_RESULT = TRUE; self->OnSizing(static_cast<UINT>(AFX_WP), reinterpret_cast<LPRECT>(AFX_LP)))
#define ON_WM_MOVE() AFX_WM(WM_MOVE, self->OnMove(GET_X_LPARAM(AFX_LP), GET_Y_LPARAM(AFX_LP)))
// As with WM_SIZING, TRUE is the answer and the handler adjusts the rectangle in place.
#define ON_WM_MOVING() \
    AFX_WM(WM_MOVING, AFX_RESULT = TRUE; self->OnMoving(static_cast<UINT>(AFX_WP), reinterpret_cast<LPRECT>(AFX_LP)))
// The WINDOWPOS lParam points to is the system's own, so edits made in WM_WINDOWPOSCHANGING change
// the move or size about to happen.
#define ON_WM_WINDOWPOSCHANGING() \
    AFX_WM(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(AFX_LP)))
#define ON_WM_WINDOWPOSCHANGED() \
    AFX_WM(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(AFX_LP)))
#define ON_WM_GETMINMAXINFO() \
    AFX_WM(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(AFX_LP)))
#define ON_WM_SHOWWINDOW() \
    AFX_WM(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(AFX_WP), static_cast<UINT>(AFX_LP)))
// lParam is passed whole; for commands chosen with the mouse it holds the cursor position.
#define ON_WM_SYSCOMMAND() \
    AFX_WM(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(AFX_WP), AFX_LP))
// The icon handle comes back as the result, cast to LRESULT.
#define ON_WM_QUERYDRAGICON() \
    AFX_WM(WM_QUERYDRAGICON, AFX_RESULT = reinterpret_cast<LRESULT>(self->OnQueryDragIcon()))
// The point is in screen coordinates; for a menu opened from the keyboard the system sends -1, -1,
// which the sign extension keeps as -1 rather than 65535.
#define ON_WM_CONTEXTMENU() \
    AFX_WM(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(AFX_WP)), AFX_POINT))
// lParam's low word is the submenu's index and its high word is nonzero for the window menu.
#define ON_WM_INITMENUPOPUP() \
    AFX_WM(WM_INITMENUPOPUP, self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(AFX_WP)), \
        LOWORD(AFX_LP), static_cast<BOOL>(HIWORD(AFX_LP))))
// The position is HIWORD cast to short; lParam is the scroll bar control, or null for the window's
// own bar, and its CWnd is handed on through reinterpret_cast as a CScrollBar.
#define ON_WM_HSCROLL() \
    AFX_WM(WM_HSCROLL, self->OnHScroll(LOWORD(AFX_WP), static_cast<short>(HIWORD(AFX_WP)), \
        reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(AFX_LP)))))
#define ON_WM_VSCROLL() \
    AFX_WM(WM_VSCROLL, self->OnVScroll(LOWORD(AFX_WP), static_cast<short>(HIWORD(AFX_WP)), \
        reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(AFX_LP)))))
// The entry is keyed on WM_CTLCOLOR, but the type it passes is derived from afxCall.message, the
// message as handled, and the returned brush becomes the result.
#define ON_WM_CTLCOLOR() \
    AFX_WM(WM_CTLCOLOR, AFX_RESULT = reinterpret_cast<LRESULT>(self->OnCtlColor( \
        CDC::FromHandle(reinterpret_cast<HDC>(AFX_WP)), CWnd::FromHandle(reinterpret_cast<HWND>(AFX_LP)), \
        CWnd::AfxCtlColorType(afxCall.message))))
// TRUE is set before the call, so the item counts as handled whatever the handler does; wParam is
// the control id.
#define ON_WM_DRAWITEM() \
    AFX_WM(WM_DRAWITEM, AFX_RESULT = TRUE; self->OnDrawItem(static_cast<int>(AFX_WP), \
        reinterpret_cast<LPDRAWITEMSTRUCT>(AFX_LP)))
#define ON_WM_MEASUREITEM() \
    AFX_WM(WM_MEASUREITEM, AFX_RESULT = TRUE; self->OnMeasureItem(static_cast<int>(AFX_WP), \
        reinterpret_cast<LPMEASUREITEMSTRUCT>(AFX_LP)))
// The result is the handler's comparison, negative, zero or positive as the first item sorts
// before, with or after the second.
#define ON_WM_COMPAREITEM() \
    AFX_WM(WM_COMPAREITEM, AFX_RESULT = self->OnCompareItem(static_cast<int>(AFX_WP), \
        reinterpret_cast<LPCOMPAREITEMSTRUCT>(AFX_LP)))
#define ON_WM_DELETEITEM() \
    AFX_WM(WM_DELETEITEM, self->OnDeleteItem(static_cast<int>(AFX_WP), \
        reinterpret_cast<LPDELETEITEMSTRUCT>(AFX_LP)))
// A TRUE result tells the sender the data was taken; the COPYDATASTRUCT is valid only during this
// call.
#define ON_WM_COPYDATA() \
    AFX_WM(WM_COPYDATA, AFX_RESULT = self->OnCopyData(CWnd::FromHandle(reinterpret_cast<HWND>(AFX_WP)), \
        reinterpret_cast<COPYDATASTRUCT*>(AFX_LP)))
#define ON_WM_SETTEXT() \
    AFX_WM(WM_SETTEXT, AFX_RESULT = self->OnSetText(reinterpret_cast<LPCSTR>(AFX_LP)))
// The HDROP is handed over as it is; nothing here releases it.
#define ON_WM_DROPFILES() AFX_WM(WM_DROPFILES, self->OnDropFiles(reinterpret_cast<HDROP>(AFX_WP)))

// ---- messages by number -----------------------------------------------------
#define ON_MESSAGE(message, memberFxn) \
    AFX_WM(message, AFX_RESULT = (self->*(memberFxn))(AFX_WP, AFX_LP))
// The message field holds the AFX_REGISTERED_MESSAGE marker and the fifth field the address of the
// variable with the number, not its value, so the number may be assigned, for instance from
// RegisterWindowMessage, after this static table is built.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    {AFX_REGISTERED_MESSAGE, 0, 0, 0, &(nMessageVariable), \
     [](CCmdTarget* afxTarget, AFX_MSGCALL& afxCall) -> bool { \
         afxCall.result = (static_cast<ThisClass*>(afxTarget)->*(memberFxn))(AFX_WP, AFX_LP); \
         return true; \
     }},

// ---- commands and control notifications ------------------------------------
#define ON_COMMAND(id, memberFxn) AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, (self->*(memberFxn))())
// The handler gets the command id from the low word of wParam and returns a BOOL; zero makes the
// entry's lambda return false, declining the command.
#define ON_COMMAND_EX(id, memberFxn) \
    AFX_ENTRY_EX(WM_COMMAND, CN_COMMAND, id, id, (self->*(memberFxn))(LOWORD(AFX_WP)))
// The entry's bounds are id and idLast, and the handler is told which id the command carried, so
// one member can serve a block such as 100 to 105.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, (self->*(memberFxn))(LOWORD(AFX_WP)))
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    AFX_ENTRY_EX(WM_COMMAND, CN_COMMAND, id, idLast, (self->*(memberFxn))(LOWORD(AFX_WP)))
// code is the control's notification code, which WM_COMMAND carries in the high word of wParam.
#define ON_CONTROL(code, id, memberFxn) AFX_ENTRY(WM_COMMAND, code, id, id, (self->*(memberFxn))())
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
    AFX_ENTRY(WM_COMMAND, code, id, idLast, (self->*(memberFxn))(LOWORD(AFX_WP)))
// Each of these is ON_CONTROL with the notification code fixed, so the handler takes no arguments.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// The handler gets the NMHDR lParam points to and the address of afxCall.result, so it writes its
// reply straight into the message's result.
#define ON_NOTIFY(code, id, memberFxn) \
    AFX_ENTRY(WM_NOTIFY, code, id, id, \
              (self->*(memberFxn))(reinterpret_cast<NMHDR*>(AFX_LP), &AFX_RESULT))
// Here the id handed to the handler comes from the header's idFrom, not from wParam.
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn) \
    AFX_ENTRY(WM_NOTIFY, code, id, idLast, \
              (self->*(memberFxn))(static_cast<UINT>(reinterpret_cast<NMHDR*>(AFX_LP)->idFrom), \
                                   reinterpret_cast<NMHDR*>(AFX_LP), &AFX_RESULT))
// Like ON_NOTIFY_RANGE's handler this one gets idFrom, and its BOOL decides whether the entry took
// the notification.
#define ON_NOTIFY_EX(code, id, memberFxn) \
    AFX_ENTRY_EX(WM_NOTIFY, code, id, id, \
                 (self->*(memberFxn))(static_cast<UINT>(reinterpret_cast<NMHDR*>(AFX_LP)->idFrom), \
                                      reinterpret_cast<NMHDR*>(AFX_LP), &AFX_RESULT))

// ---- reflected to the child control ---------------------------------------
#define ON_CONTROL_REFLECT(code, memberFxn) \
    AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, (self->*(memberFxn))())
// Reflected entries are keyed on WM_REFLECT_BASE plus the parent's message and carry zero as id,
// since the control object handles its own notification.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    AFX_ENTRY_EX(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, (self->*(memberFxn))())
#define ON_NOTIFY_REFLECT(code, memberFxn) \
    AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, \
              (self->*(memberFxn))(reinterpret_cast<NMHDR*>(AFX_LP), &AFX_RESULT))
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) \
    AFX_ENTRY_EX(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, \
                 (self->*(memberFxn))(reinterpret_cast<NMHDR*>(AFX_LP), &AFX_RESULT))
// A reflected colour handler that answers a null brush leaves the colours to
// the parent.
#define ON_WM_CTLCOLOR_REFLECT() \
    AFX_ENTRY_EX(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, \
                 AFX_RESULT = reinterpret_cast<LRESULT>(self->CtlColor( \
                     CDC::FromHandle(reinterpret_cast<HDC>(AFX_WP)), \
                     CWnd::AfxCtlColorType(afxCall.message - WM_REFLECT_BASE))))
// The control draws itself, so the handler takes no id; TRUE is set first, as in ON_WM_DRAWITEM.
#define ON_WM_DRAWITEM_REFLECT() \
    AFX_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, AFX_RESULT = TRUE; \
              self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(AFX_LP)))
#define ON_WM_MEASUREITEM_REFLECT() \
    AFX_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, AFX_RESULT = TRUE; \
              self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(AFX_LP)))
// The handler's comparison is the result, as in ON_WM_COMPAREITEM.
#define ON_WM_COMPAREITEM_REFLECT() \
    AFX_ENTRY(WM_REFLECT_BASE + WM_COMPAREITEM, 0, 0, 0, \
              AFX_RESULT = self->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(AFX_LP)))
#define ON_WM_DELETEITEM_REFLECT() \
    AFX_ENTRY(WM_REFLECT_BASE + WM_DELETEITEM, 0, 0, 0, \
              self->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(AFX_LP)))
// The object is itself the scroll bar, so no scroll bar argument is passed; the position keeps its
// sign through the short cast.
#define ON_WM_HSCROLL_REFLECT() \
    AFX_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0, \
              self->HScroll(LOWORD(AFX_WP), static_cast<short>(HIWORD(AFX_WP))))
#define ON_WM_VSCROLL_REFLECT() \
    AFX_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0, \
              self->VScroll(LOWORD(AFX_WP), static_cast<short>(HIWORD(AFX_WP))))
