// The call history: the page of the main window's history tab. Its record
// list stands on this page; the records are read again only after something
// cleared the main window's history-loaded flag.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/IKNHistoryTreeOwner.h"
#include "Kestrin.UI.Controls/IKNTextLinkCollectionEvent.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNMainDialog;

class KNHistoryDialog : public KNDialog,
                        public IKNButtonCollectionEvent,
                        public IKNTextLinkCollectionEvent,
                        public Controls::IKNHistoryTreeOwner {
public:
    enum { IDD = 203 };

    explicit KNHistoryDialog(CWnd* parent = nullptr);
    ~KNHistoryDialog() override;

    BOOL OnInitDialog() override;
    void PublishProbeState(CProbeWriter& writer) override;

    // Reads the call records when the main window's history-loaded flag is
    // clear, then sets it.
    void LoadRecordsOnce();
    int RecordCount() const { return m_recordCount; }
    int LoadCount() const { return m_loads; }

    void DialFromTree(const CString& number) override;

    KNMainDialog* mainWindow = nullptr;
    GdiplusImagePtr m_background;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    int m_recordCount = 0;
    int m_loads = 0;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
