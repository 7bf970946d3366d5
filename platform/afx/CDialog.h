// A dialog from a template resource: modeless (Create) or modal (DoModal),
// with OnInitDialog, OK and Cancel, and dialog data exchange.
#pragma once

#include <afx/CWnd.h>

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modeless. A null parent means the application's main window. A
    // top-level dialog whose template is not visible is made without the
    // keyboard: it takes it when it is shown and made active.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent = nullptr,
                                HINSTANCE instance = nullptr);
    // Modal: runs the dialog's own message loop (with the pre-translate walk)
    // until EndDialog, and answers its result, or -1 when the dialog could not
    // be made. The owner is disabled meanwhile. A dialog that showed or hid
    // itself while initialising is left so; others are shown when the loop
    // first goes idle.
    virtual INT_PTR DoModal();
    // Ends a modal dialog's loop with the result; hides a modeless dialog.
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Keyboard and mouse messages for the dialog and its controls go to
    // IsDialogMessage (Tab, arrows, Enter, Escape).
    BOOL PreTranslateMessage(MSG* msg) override;

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT rect) const;

    LPCSTR m_lpszTemplateName;
    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

protected:
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    BOOL CreateFromTemplate(LPCDLGTEMPLATEA dialogTemplate, HWND parent, HINSTANCE instance);
    LPCDLGTEMPLATEA LoadTemplate(HINSTANCE* instance) const;

    DECLARE_MESSAGE_MAP()

private:
    // Made modeless, top-level and hidden: its default focus waits for its
    // activation.
    bool m_madeHidden = false;
};
