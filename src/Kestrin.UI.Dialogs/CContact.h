// The contact list: the page of the main window's first tab. Its tree, search
// box and buttons stand on this page; the main window refills it after a
// change of account and shows or hides its synchronise button.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/IKNContactTreeOwner.h"
#include "Kestrin.UI.Controls/IKNTextLinkCollectionEvent.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNMainDialog;

class CContact : public KNDialog,
                 public IKNButtonCollectionEvent,
                 public IKNTextLinkCollectionEvent,
                 public Controls::IKNContactTreeOwner {
public:
    enum { IDD = 190 };

    explicit CContact(CWnd* parent = nullptr);
    ~CContact() override;

    BOOL OnInitDialog() override;
    void PublishProbeState(CProbeWriter& writer) override;

    // The list from the account's contact database.
    void FillContacts();
    // The synchronise button (button 3), offered while the contact table is empty.
    void ShowSyncButton(bool show);
    bool IsSyncButtonShown() const { return m_syncButtonShown; }
    // The same fill when a synchronisation ended; the sync button comes back.
    void RefillContactsAfterSync();
    // The secretary entry's count of unread system messages.
    void ShowUnreadCount(int count);
    int UnreadCount() const { return m_unreadCount; }
    int ContactCount() const { return m_contactCount; }
    int FillCount() const { return m_fills; }

    // The tree's double-click.
    void DialFromTree(const CString& number) override;
    void OpenSystemMessages(Controls::_KNTreeItemInfo* info, HTREEITEM item) override;

    KNMainDialog* mainWindow = nullptr;
    GdiplusImagePtr m_background;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    bool m_syncButtonShown = false;
    int m_unreadCount = 0;
    int m_contactCount = 0;
    int m_fills = 0;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
