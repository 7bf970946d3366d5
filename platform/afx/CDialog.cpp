#include <afx/CDialog.h>

#include <afx/CWinApp.h>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {
// Every message reaches the dialog's object through the framework's window
// procedure first; the dialog procedure has nothing left to do.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
}  // namespace

CDialog::CDialog() : m_lpszTemplateName(nullptr), m_nIDHelp(0), m_pParentWnd(nullptr) {}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEA(templateId)), m_nIDHelp(templateId),
      m_pParentWnd(parent) {}

CDialog::CDialog(LPCSTR templateName, CWnd* parent)
    : m_lpszTemplateName(templateName), m_nIDHelp(0), m_pParentWnd(parent) {}

CDialog::~CDialog() {
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

LPCDLGTEMPLATEA CDialog::LoadTemplate(HINSTANCE* instance) const {
    HINSTANCE candidates[] = {AfxGetResourceHandle(), AfxGetInstanceHandle()};
    for (HINSTANCE inst : candidates) {
        HRSRC res = ::FindResourceA(inst, m_lpszTemplateName, MAKEINTRESOURCEA(5) /*RT_DIALOG*/);
        if (res == nullptr) continue;
        HGLOBAL data = ::LoadResource(inst, res);
        if (data == nullptr) continue;
        *instance = inst;
        return static_cast<LPCDLGTEMPLATEA>(::LockResource(data));
    }
    return nullptr;
}

namespace {
DWORD StyleOf(LPCDLGTEMPLATEA dialogTemplate) {
    const auto* words = reinterpret_cast<const WORD*>(dialogTemplate);
    // An extended template: version, 0xFFFF, help id, extended style, style.
    if (words[0] == 1 && words[1] == 0xFFFF) return *reinterpret_cast<const DWORD*>(words + 6);
    return dialogTemplate->style;
}
}  // namespace

BOOL CDialog::CreateFromTemplate(LPCDLGTEMPLATEA dialogTemplate, HWND parent, HINSTANCE instance) {
    if (m_hWnd != nullptr || dialogTemplate == nullptr) return FALSE;
    m_madeHidden = !(m_nFlags & WF_CONTINUEMODAL) && !(StyleOf(dialogTemplate) & (WS_VISIBLE | WS_CHILD));
    AfxHookWindowCreate(this);
    HWND h = ::CreateDialogIndirectParamA(instance, dialogTemplate, parent, &AfxDlgProc, 0);
    if (!AfxUnhookWindowCreate()) PostNcDestroy();
    return h != nullptr ? TRUE : FALSE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    return Create(MAKEINTRESOURCEA(templateId), parent);
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent) {
    m_lpszTemplateName = templateName;
    if (IS_INTRESOURCE(templateName) && m_nIDHelp == 0)
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(templateName));
    HINSTANCE instance = nullptr;
    LPCDLGTEMPLATEA dialogTemplate = LoadTemplate(&instance);
    if (dialogTemplate == nullptr) return FALSE;
    return CreateIndirect(dialogTemplate, parent, instance);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent, HINSTANCE instance) {
    if (parent == nullptr) parent = AfxGetMainWnd();
    m_pParentWnd = parent;
    if (instance == nullptr) instance = AfxGetResourceHandle();
    m_bVisibilitySetByCode = false;
    HWND parentWnd = parent->GetSafeHwnd();
    if (parentWnd == m_hWnd) parentWnd = nullptr;
    return CreateFromTemplate(dialogTemplate, parentWnd, instance);
}

namespace {
// The window a modal dialog belongs to: its parent's top-level window, or the
// main window's, and of that the pop-up the user saw last.
HWND ModalOwner(CWnd* parent) {
    HWND h = parent->GetSafeHwnd();
    if (h == nullptr) h = AfxGetMainWnd()->GetSafeHwnd();
    if (h == nullptr || !::IsWindow(h)) return nullptr;
    while (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) h = ::GetParent(h);
    HWND popup = ::GetLastActivePopup(h);
    return popup != nullptr ? popup : h;
}
}  // namespace

INT_PTR CDialog::DoModal() {
    HINSTANCE instance = nullptr;
    LPCDLGTEMPLATEA dialogTemplate = LoadTemplate(&instance);
    if (dialogTemplate == nullptr || m_hWnd != nullptr) return -1;

    HWND owner = ModalOwner(m_pParentWnd);
    bool reenableOwner = false;
    if (owner != nullptr && owner != ::GetDesktopWindow() && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        reenableOwner = true;
    }
    m_nModalResult = -1;
    m_bVisibilitySetByCode = false;
    m_nFlags |= WF_CONTINUEMODAL;  // EndDialog may come from OnInitDialog already
    if (CreateFromTemplate(dialogTemplate, owner, instance)) {
        if (m_nFlags & WF_CONTINUEMODAL) RunModalLoop(MLF_SHOWONIDLE);
        if (m_hWnd != nullptr) {
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE |
                               SWP_NOZORDER);
        }
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
    // Enable the owner before the dialog goes, so that activation returns to it.
    if (reenableOwner) ::EnableWindow(owner, TRUE);
    if (owner != nullptr && m_hWnd != nullptr && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    DestroyWindow();
    return m_nModalResult;
}

void CDialog::EndDialog(int result) {
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) {
        EndModalLoop(result);
        return;
    }
    // A modeless dialog is only hidden; its owner keeps its state.
    m_nModalResult = result;
    if (m_hWnd != nullptr) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    const BOOL defaultFocus = OnInitDialog();
    // The system would set the focus now, and with it make the hidden dialog
    // the active window: the keys typed into the window in front would go to
    // it. Shown and activated, the dialog gives its first control the focus.
    return m_madeHidden ? FALSE : defaultFocus;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (CWnd::PreTranslateMessage(msg)) return TRUE;
    bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
    bool mouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
    if (!key && !mouse) return FALSE;
    if (m_hWnd == nullptr || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))) return FALSE;
    // A multi-line edit keeps Escape for itself; the dialog still closes.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_CANCEL) &&
        (::GetWindowLongA(msg->hwnd, GWL_STYLE) & ES_MULTILINE)) {
        char cls[16] = {};
        ::GetClassNameA(msg->hwnd, cls, sizeof cls);
        if (lstrcmpiA(cls, "Edit") == 0) {
            HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
            if (cancel == nullptr || ::IsWindowEnabled(cancel)) {
                ::SendMessageA(m_hWnd, WM_COMMAND, IDCANCEL, 0);
                return TRUE;
            }
        }
    }
    return ::IsDialogMessageA(m_hWnd, msg);
}

void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* control) {
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->GetSafeHwnd()), 1);
}
void CDialog::SetDefID(UINT id) { ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }
