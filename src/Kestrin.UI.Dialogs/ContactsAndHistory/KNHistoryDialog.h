// The call history: the page of the main window's history tab. It lists the
// account's call records newest first (a call-type mark, the name, the
// number, a time caption that says 今天 or 昨天 where it can and a duration
// caption), empties the history from its header button and puts a record's
// number into the dial pad or the contact editor. It reads the records
// again only when the tab is selected after something cleared the main
// window's history-loaded flag.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNHistoryTreeOwner.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNMenu.h"
#include "Kestrin.UI.Controls/KNTreeCtrl.h"
#include "Kestrin.UI.Dialogs/Shared/KNHeaderPage.h"

#include <afx/CTime.h>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IContactsRole;

class KNHistoryDialog : public KNHeaderPage, public Controls::IKNHistoryTreeOwner {
public:
    enum { IDD = IDD_HISTORY };
    enum Control { IDC_TREE = IDC_HISTORY_TREE };
    enum Command { ID_CALL = ID_HISTORY_CALL, ID_ADD_CONTACT = ID_HISTORY_ADD_CONTACT };
    enum ButtonIndex { ClearButton = 0 };
    // Call types of a record, and the directions of its duration caption.
    enum CallType { Incoming = 0, Outgoing = 1, Missed = 2 };
    enum Direction { NoDirection = 0, Inward = 1, Outward = 2 };
    static constexpr int kRowHeight = 37;

    explicit KNHistoryDialog(IContactsRole& contacts, CWnd* parent = nullptr);
    ~KNHistoryDialog() override;

    void OnButtonClick(int index) override;
    void PublishProbeState(CProbeWriter& writer) override;

    // Reads the call records when the main window's history-loaded flag is
    // clear, then sets it.
    void LoadRecordsOnce();
    void FillRecords();
    void ClearRecordTree();
    // The captions as the list shows them with the record count of the last
    // fill that found records, today from the clock.
    CString FormatRecordTime(const CString& calltime) const;
    CString FormatRecordDuration(const CString& duration, int direction) const;
    // The same for any count and day. A text not in its form (a call still
    // running has no duration yet) gives an empty caption.
    static CString FormatRecordTime(const CString& calltime, int recordCount, const CTime& today);
    static CString FormatRecordDuration(const CString& duration, int direction, int recordCount);

    // The last reading came while book writes were still on their way.
    bool ReadBeforeWrites() const { return m_readBeforeWrites; }
    int RecordCount() const { return m_recordCount; }
    int LoadCount() const { return m_loads; }

    void DialFromTree(const CString& number) override;

    const Controls::KNTreeCtrl& Tree() const { return m_tree; }
    const Controls::KNButton& GetClearButton() const { return m_clearButton; }


protected:
    void DoDataExchange(CDataExchange* dx) override;
    void CreateControls() override;
    void LoadSkinImages() override;
    void LayoutControls() override;
    void DrawBackground(CDC* dc) override;
    // The selected item's record when it is a call record.
    Controls::_KNTreeItemInfo* SelectedRecord() const;

    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    afx_msg void OnRecordClick(NMHDR* header, LRESULT* result);
    afx_msg void OnRecordDblClk(NMHDR* header, LRESULT* result);
    afx_msg void OnRecordRClick(NMHDR* header, LRESULT* result);
    afx_msg void OnCallRecord();
    afx_msg void OnAddContact();
    DECLARE_MESSAGE_MAP()

private:
    GdiplusImagePtr m_noRecordImage;
    Controls::KNMenu m_menu;
    CString m_callIcon;
    CString m_addIcon;
    Controls::KNTreeCtrl m_tree;
    Controls::KNButton m_clearButton;
    // What the contact pages reach of the main window.
    IContactsRole& m_contactsRole;
    int m_recordCount = 0;
    int m_loads = 0;
    bool m_readBeforeWrites = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
