// The small top-most window that announces an incoming call: the caller's
// contact name or number, "来电", and the answer and decline buttons. The
// host fills it with the caller and shows it; answering or declining writes
// the call's history row and puts the caller into the dial pad's panel.
#pragma once

#include "Dravo.Drawing/DRFont.h"
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/IIncomingCallView.h"
#include "Kestrin.UI.Dialogs/Shared/KNRoundFrameDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KeptInFront.h"
#include "Kestrin.UI.Dialogs/Shared/KeysPlace.h"
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class ICallControl;

class KNCallInComeDialog : public KNRoundFrameDialog, public IIncomingCallView {
public:
    enum { IDD = IDD_CALLINCOME };
    enum ControlId { IDC_PRIVATE_STATIC = IDC_CALLINCOME_PRIVATE, IDC_CALL_STATIC = IDC_CALLINCOME_CALL };
    enum ButtonIndex { MinimizeButton = 0, AcceptButton = 2, DeclineButton = 3 };
    enum ButtonSlot { MinimizeSlot, CloseSlot, AcceptSlot, DeclineSlot, ButtonCount };
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 150;
    // The caller's lines keep this far from the window's sides.
    static constexpr int kLineMargin = 10;

    explicit KNCallInComeDialog(ICallControl& calls, CWnd* parent = nullptr);
    ~KNCallInComeDialog() override;

    BOOL OnInitDialog() override;
    void OnSkinChanged() override;
    void PublishProbeState(CProbeWriter& writer) override;
    void OnButtonClick(int index) override;

    void InitSize();
    void CreateButtons();
    void CreateTextPanels();
    void LoadSkinImages();
    void LayoutControls();
    // The caller's line and "来电" centred, one over the other.
    void LayoutCallerLines();

    // Answers or declines the call being offered; nothing once it was
    // answered, declined or missed.
    void Accept();
    void Decline();
    bool IsCallOffered() const { return m_offered; }

    // IIncomingCallView, what the host does.
    void SetCaller(const CString& number) override;
    void ShowIncoming() override;
    void HideIncoming() override;
    CString ShownCaller(const CString& number) const override;

    const Controls::KNButton& GetButton(int slot) const { return m_buttons[slot]; }
    // The number of the call shown.
    const CString& CallerNumber() const { return callerNumber; }
    // The shared skin picture the window's ground is drawn with.
    const SharedGdiplusImage& Background() const { return m_background; }


protected:
    void DrawBackground(CDC* dc) override;
    // A press answers the call but takes no keys: they stay where the
    // subscriber was typing.
    afx_msg int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);

    DECLARE_MESSAGE_MAP()

private:
    SharedGdiplusImage m_background;
    Controls::KNButton m_buttons[ButtonCount];
    Dravo::Drawing::DRFont m_font;
    Controls::KNTextPanel callerLine;
    Controls::KNTextPanel callLabel;
    Controls::KNPanelCollection m_panelCollection;
    CString callerNumber;
    KeptInFront m_keptInFront;
    // The main window's call handling.
    ICallControl& m_callRole;
    // The caller's contact: name and area, looked up only for a number of
    // digits, since the lookup is a LIKE pattern.
    bool FindCaller(CString* name, CString* area) const;
    CString LookUpLocation() const;
    // The window hidden, the main window in front on its dial tab, the keys
    // where they were before the press on the window.
    void ShowDialPad(bool selectTwice);
    // Where the keys were: now, unless this window has them (then as they
    // were before the last press on it).
    KeysPlace KeysBeforePress() const;
    KeysPlace m_keysAtPress;

    // From SetCaller until the call is answered, declined or missed.
    bool m_offered = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
