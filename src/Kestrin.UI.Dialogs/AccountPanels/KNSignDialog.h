// The daily sign-in panel of the credit page: one big button, a waiting
// animation while the request runs, and two result lines that fall back to
// the default line after the result's time.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Dravo.UI/DRProbeHost.h"
#include "Kestrin.UI.Controls/GifAnimation.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Controls/PictureEx.h"
#include "core/SignInCounts.h"

#include <afx/CDialog.h>
#include <afx/CFont.h>

#include <memory>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IAccountRole;

class KNSignDialog : public CDialog, public IKNButtonCollectionEvent, public Dravo::UI::DRProbeHost {
public:
    enum { IDD = IDD_SIGN };
    enum { IDC_PICTURE = IDC_SIGN_PICTURE };
    // Timer 1 times both the result's display and the animation's frames.
    enum { kTimer = 1 };
    static const char kDefaultLine[];
    // The line while a count of today's sign-ins left is known.
    static const char kLeftLineFormat[];
    static const char kNoneLeftLine[];

    explicit KNSignDialog(IAccountRole& account, CWnd* parent = nullptr);
    ~KNSignDialog() override;

    BOOL OnInitDialog() override;
    // Enter and Esc leave the panel where it is.
    void OnOK() override {}
    void OnCancel() override {}
    void OnButtonClick(int index) override;
    void PublishProbeState(CProbeWriter& writer) override;

    // Shows a sign-in's result for some seconds, centred as one or two lines.
    // From another thread the call is handed to the user-interface thread.
    void ShowSignResult(CString text, int seconds);
    // The waiting picture of this panel's sign-in goes: its result is shown,
    // or it was dropped.
    void EndWaiting();
    // What a sign-in's reply told: granted or not, and the sign-ins left
    // today (-1 when it did not say; a grant then takes one off a known count,
    // anything else leaves it unknown).
    void NoteSignIn(bool granted, int left);
    // A sign-in goes out now, from this panel or the main window.
    void NoteSignInSent();
    // A sign-in went out and its reply was dropped: the service may have
    // granted it, so the count kept from before no longer holds.
    void ForgetSignInsLeft();
    // The line shown while no result is: what this account has left today
    // when a reply told it, the default line otherwise.
    CString IdleLine() const;
    // Puts the idle line up again unless a result is on show.
    void ShowIdleLine();
    bool IsWaiting() const { return m_waiting; }
    // The result on show; empty once the default line is back.
    const CString& GetShownResult() const { return m_shownResult; }
    // The line or lines a result text is shown on: split at its first
    // "\r\n", else wrapped when it does not fit one line.
    void SplitResult(const CString& text, CString* first, CString* second) const;

    const Controls::KNButton& GetButton() const { return m_button; }
    // The two result lines.
    const Controls::KNTextPanel& GetLine(int index) const { return m_lines[index]; }
    // The shared skin picture the panel's ground is drawn with.
    const SharedGdiplusImage& Background() const { return m_background; }


protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnPrint(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    SharedGdiplusImage m_background;
    Controls::KNButton m_button;
    Controls::KNButtonCollection m_buttonCollection;
    CFont m_font;
    CPictureEx m_picture;
    Controls::KNTextPanel m_lines[2];
    GifAnimation m_animation;
    UINT_PTR m_animationTimer = 0;

    // What the account panels reach of the main window.
    IAccountRole& m_accountRole;
    void Paint(CDC* target);
    // Width of one line of text in the panel's font.
    int LineWidth(const CString& text) const;
    void SignIn();
    // Where the waiting animation plays; empty outside a request.
    void SetAnimationRect(const CRect& rect);

    // Today as yyyymmdd, on the program's clock.
    static int Today();
    // The account logged in now; empty before a login.
    CString CurrentAccount() const;
    // The count of the account logged in now, for today: what this run
    // learnt, else what an earlier run stored.
    void LoadSignInsLeft();

    CString m_shownResult;
    bool m_waiting = false;
    // The count of today's sign-ins left, for one account on one day; -1
    // when no reply has told it.
    int m_left = -1;
    CString m_leftAccount;
    int m_leftDay = 0;
    SignInCounts m_storedCounts;
    CRect m_animationRect{0, 0, 0, 0};
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
