// The call-group page: the page of the main window's group-call tab. Its
// group list, button and menu stand on this page. A refresh reloads the
// account's call groups through the main window, which hands the new rows
// back on the user-interface thread.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/IKNGroupTreeOwner.h"
#include "Kestrin.UI.Controls/IKNTextLinkCollectionEvent.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"

#include <vector>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNMainDialog;

class KNGroupCallDialog : public KNDialog,
                          public IKNButtonCollectionEvent,
                          public IKNTextLinkCollectionEvent,
                          public Controls::IKNGroupTreeOwner {
public:
    enum { IDD = 205 };

    explicit KNGroupCallDialog(CWnd* parent = nullptr);
    ~KNGroupCallDialog() override;

    BOOL OnInitDialog() override;
    void PublishProbeState(CProbeWriter& writer) override;

    // Reloads the groups; from any thread. A reload already under way makes
    // this one unnecessary.
    void RefreshGroupTree();
    // The rows of the reloaded list: each group's shown name and count, or the
    // two default groups. User-interface thread.
    void FillGroupRows(const std::vector<CString>& rows);
    const std::vector<CString>& GroupRows() const { return m_rows; }

    // The group tree's double-click.
    void LoadConferenceGroup(const CString& groupName) override;
    bool IsConferenceWindowVisible() override;
    void InvalidateConferenceWindow() override;
    // The conference window beside the page, shown.
    void ShowConferencePanel() override;

    KNMainDialog* mainWindow = nullptr;
    GdiplusImagePtr m_background;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CString> m_rows;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
