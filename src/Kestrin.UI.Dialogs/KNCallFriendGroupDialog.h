// The conference window "群呼": a call group's members and the conference
// started with them. Its member list and buttons stand on this window; the
// main window reads its running flag before closing and shows notices in its
// status line.
#pragma once

#include "Dravo.Drawing/DRFont.h"
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"
#include "core/IKNConferenceWindow.h"

#include <atomic>
#include <map>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNMainDialog;

class KNCallFriendGroupDialog : public KNDialog, public IKNButtonCollectionEvent, public IKNConferenceWindow {
public:
    enum { IDD = 204 };
    enum { StatusTimer = 1 };

    explicit KNCallFriendGroupDialog(KNMainDialog* main);
    ~KNCallFriendGroupDialog() override;

    BOOL OnInitDialog() override;
    void OnSkinChanged() override;
    void PublishProbeState(CProbeWriter& writer) override;

    // The text in the status line for that many seconds; from any thread.
    void ShowStatus(CString text, int seconds) override;
    // The window back to no conference.
    void OnConferenceEnded() override;
    // A member's state as the service reported it, kept for the member list.
    void SetMemberStatus(const char* number, int status) override;
    int MemberStatus(const CString& number) const;
    const CString& GetStatusText() const { return m_statusLine.m_text; }
    bool IsStatusShown() const { return m_statusLine.m_state == Dravo::UI::DRControl::Normal; }
    // The group of that name becomes the window's group.
    void LoadGroup(const CString& groupName);
    const CString& GetGroupName() const { return m_groupName; }

    KNMainDialog* mainWindow = nullptr;
    // A conference started from this window is under way.
    std::atomic<bool> running{false};
    GdiplusImagePtr m_background;

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void LayoutPanels();

    Controls::KNTextPanel m_statusLine;
    Controls::KNTextPanel m_caption;
    Controls::KNPanelCollection m_panels;
    Dravo::Drawing::DRFont m_captionFont;
    CString m_groupName;
    std::map<CString, int> m_memberStates;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
