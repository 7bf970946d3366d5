/*
 * Wraps the common tooltip window. Create makes a topmost popup of the tooltip class owned by the
 * parent, and the other members send TTM_ messages to that window. Tool calls share a helper that
 * fills the tool structure. It identifies a tool by its explicit id or, when the id is 0, by the
 * tool window's own handle.
 */
#include <afx/CToolTipCtrl.h>

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {
// wnd must not be null, because its handle supplies the owner and, when the id is 0, the tool id.
TTTOOLINFOA ToolInfo(CWnd* wnd, UINT_PTR toolId, UINT flags) {
    TTTOOLINFOA ti{};
    // The size without the trailing reserved field works with every version.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.hwnd = wnd->GetSafeHwnd();
    ti.uId = toolId != 0 ? toolId : reinterpret_cast<UINT_PTR>(wnd->GetSafeHwnd());
    ti.uFlags = flags | (toolId == 0 ? TTF_IDISHWND : 0);
    return ti;
}
}  // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    return CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          parent->GetSafeHwnd(), nullptr);
}
BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCSTR text, LPCRECT rect, UINT_PTR toolId) {
    // A whole-window tool, with no rect and id 0, gets TTF_SUBCLASS so the tooltip sees that
    // window's mouse messages without RelayEvent. An id tool without a rect covers the window's
    // client area.
    TTTOOLINFOA ti = ToolInfo(wnd, toolId, rect == nullptr && toolId == 0 ? TTF_SUBCLASS : 0);
    if (rect != nullptr) ti.rect = *rect;
    else if (toolId != 0) ::GetClientRect(ti.hwnd, &ti.rect);
    ti.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}
BOOL CToolTipCtrl::AddTool(CWnd* wnd, UINT textId, LPCRECT rect, UINT_PTR toolId) {
    // A failed load leaves text empty, and the tool is then added with empty text.
    CString text;
    text.LoadString(textId);
    return AddTool(wnd, text, rect, toolId);
}
void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId) {
    TTTOOLINFOA ti = ToolInfo(wnd, toolId, 0);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}
void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR toolId) {
    TTTOOLINFOA ti = ToolInfo(wnd, toolId, 0);
    ti.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}
void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect) {
    TTTOOLINFOA ti = ToolInfo(wnd, toolId, 0);
    // rect must not be null.
    ti.rect = *rect;
    SendMessage(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
}
int CToolTipCtrl::GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
void CToolTipCtrl::Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
void CToolTipCtrl::RelayEvent(LPMSG msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
// TTDT_AUTOMATIC sets all three delays from this one value.
void CToolTipCtrl::SetDelayTime(UINT delay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, delay); }
void CToolTipCtrl::SetDelayTime(DWORD kind, int delay) { SendMessage(TTM_SETDELAYTIME, kind, delay); }
int CToolTipCtrl::SetMaxTipWidth(int width) {
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width));
}
void CToolTipCtrl::SetTipBkColor(COLORREF color) { SendMessage(TTM_SETTIPBKCOLOR, color); }
void CToolTipCtrl::SetTipTextColor(COLORREF color) { SendMessage(TTM_SETTIPTEXTCOLOR, color); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }
void CToolTipCtrl::Update() { SendMessage(TTM_UPDATE); }
