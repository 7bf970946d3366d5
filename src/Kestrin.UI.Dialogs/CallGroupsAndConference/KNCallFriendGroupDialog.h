// The conference window "群呼": the members of one call group, the conference
// call started with the selected ones, each member's state while it runs,
// inviting, dropping and re-inviting members, and saving a changed member
// list on the account service when the window is closed. The conference
// client reports to it; the main window reads its running flag before
// closing and shows notices in its status line.
#pragma once

#include "Dravo.Drawing/DRFont.h"
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Controls/KNTreeCtrl.h"
#include "Kestrin.UI.Controls/PictureEx.h"
#include "Kestrin.UI.Controls/PressOnce.h"
#include "Kestrin.UI.Controls/DoubleClickPress.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "Kestrin.UI.Dialogs/Shared/UiWorker.h"
#include "core/IKNConferenceWindow.h"
#include "core/KNConfClient.h"
#include "data/FriendGrop.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <vector>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IGroupsRole;

class KNCallFriendGroupDialog : public KNDialog, public IKNButtonCollectionEvent, public IKNConferenceWindow {
public:
    enum { IDD = IDD_CALLFRIENDGROUP, IDC_MEMBER_TREE = IDC_CALLFRIENDGROUP_TREE, IDC_BUSY = IDC_CALLFRIENDGROUP_BUSY };
    enum Timer { StartTimer = 0, StatusTimer = 1 };
    enum Button { HideButton = 0, CloseButton, PickerButton, StartButton, RemoveButton, EndButton, ButtonCount };
    static const char kOwnEntryName[];
    // The start request carries at most this many characters of numbers, and
    // numbers of at most 31.
    static constexpr int kMaxStartTail = 907;
    static constexpr int kMaxNumberLength = 31;

    explicit KNCallFriendGroupDialog(IGroupsRole& groups);
    ~KNCallFriendGroupDialog() override;

    BOOL OnInitDialog() override;
    void OnSkinChanged() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PublishProbeState(CProbeWriter& writer) override;

    // What the conference client reports; from any thread, the work is done
    // on the user-interface thread.
    void ShowStatus(CString text, int seconds) override;
    void OnConferenceEnded() override;
    void SetMemberStatus(const char* number, int code) override;

    // The group of that name, the first one, becomes the window's group.
    void LoadGroup(const CString& groupName);
    // The group with that identifier; the name serves only when the main
    // window holds no group at all.
    void LoadGroupById(const CString& groupId, const CString& groupName);
    // One member more, unless a row of that number is there.
    void AddMember(const CString& name, const CString& number);

    void OnButtonClick(int index) override;
    void ShowConferenceRunning();
    void ResetConference();
    void ClearMemberTree();
    // Shown again as it is, in front.
    void BringBack();
    // Logout: the window's work for the account ends. A start still
    // connecting is abandoned, the group and its unsaved edits go, and the
    // window hides. The saves made go on under the account they were made
    // in, and their answers show nothing to the next one.
    void EndAccount();

    const CString& GetStatusText() const { return m_statusLine.m_text; }
    bool IsStatusShown() const { return m_statusLine.m_state == Dravo::UI::DRControl::Normal; }
    const CString& GetGroupName() const { return m_groupName; }
    const CString& GetGroupId() const { return m_groupId; }
    const std::vector<CString>& ConferenceList() const { return m_conferenceList; }
    Controls::KNTreeCtrl& MemberTree() { return m_memberTree; }
    // The group whose rows here are not what the service holds, and how
    // many members they are; false when the rows are saved.
    bool UnsavedMemberCount(CString* groupId, int* members);
    // A member save of any group is under way.
    bool IsSaving() const;
    // Saves of accounts that have logged out since, not answered yet.
    int UnansweredSavesOfEarlierAccounts() const { return m_earlierAccountsSaves; }
    // A start pressed whose connection is still being made.
    bool IsStarting() const { return m_startWorker.Busy(); }

    // A conference started from this window is under way.
    std::atomic<bool> running{false};
    // The service reported the own number ringing or talking since the last reset.
    bool ownLegAnswered = false;
    GdiplusImagePtr m_background;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void CreateButtons();
    void LoadSkinImages();
    void LayoutControls();
    void DrawMemberHeader(CDC* dc, const CRect& client);

    afx_msg void OnPaint();
    // Also a picture of the window for whoever asks (WM_PRINTCLIENT).
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    void PaintInto(CDC* dc);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg void OnMemberClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // What the group windows reach of the main window.
    IGroupsRole& m_groupsRole;
    struct SaveRequest;
    // The member saves of one group: those the service has not answered,
    // oldest first, and the rows of one the service did not take.
    struct GroupSaves {
        std::deque<std::shared_ptr<SaveRequest>> unanswered;
        std::shared_ptr<SaveRequest> failed;
    };
    // Every member row in display order (group nodes and rows without data left out).
    std::vector<Kestrin::Data::KNUser*> Rows();
    bool IsOwnEntry(const Kestrin::Data::KNUser& row) const { return row.displayName == kOwnEntryName; }
    Kestrin::Data::KNUser MemberRow(const CString& number, const CString& name, const CString& status) const;
    void LoadFound(const FriendGrop* group, bool listEmpty, const CString& groupName);
    // The rows a group's saves still hold that the service has not yet taken.
    const SaveRequest* UnsavedRows(const CString& groupId) const;
    void SetGroupNodeName(const CString& name);
    void StartConference();
    void OnConnected(KNConfClient::Opened conn, const std::vector<CString>& list, const CString& account,
                     unsigned loadGeneration);
    // Drops a start whose connection is still being made.
    void AbandonStart();
    void RemoveSelectedMembers();
    void CloseWindow();
    void OpenPicker();
    // The member picker goes with the window: put away (`keepChoice`), it
    // keeps what was chosen; closed or given another group, it forgets it.
    void TakePickerAlong(bool keepChoice);
    bool IsShownGroup(const FriendGrop* group, const CString& groupName) const;
    std::vector<CString> MemberNumbers();
    // The group page's row of the shown group counts the rows here.
    void TellMemberCount();
    bool HasUnsavedEdits();
    bool IsSavingGroup(const CString& groupId) const;
    // The rows saved on the account's group-change queue: after the
    // changes of the group made before, under the name they leave.
    void StartSave(const std::vector<CString>& numbers);
    void OnSaveDone(std::shared_ptr<SaveRequest> request, bool saved, const CString& refusal);
    // The answer to a save of an account that has logged out since.
    void OnEarlierAccountsSaveDone(const std::shared_ptr<SaveRequest>& request, bool saved);
    // Rows of the group that a save sent after its account's logout did not
    // get stored: the group's unsaved rows again, now that it is back.
    void TakeBackRowsOfLoggedOutSave(const CString& account, const CString& groupId);
    void ShowBusyAnimation();
    void HideBusyAnimation();
    void RepaintButtons();

    Dravo::Drawing::DRFont m_captionFont;
    Dravo::Drawing::DRFont m_countFont;
    Dravo::Drawing::DRFont m_nameFont;
    Controls::KNButton m_buttons[ButtonCount];
    Controls::KNButtonCollection m_buttonCollection;
    Controls::KNTextPanel m_statusLine;
    Controls::KNTextPanel m_caption;
    Controls::KNPanelCollection m_panels;
    CString m_groupName;
    CString m_groupId;
    CString m_groupType;
    std::vector<CString> m_conferenceList;
    std::vector<CString> m_loadedNumbers;
    Controls::KNTreeCtrl m_memberTree;
    CPictureEx m_busyAnimation;

    // The member tree's last press, in its client coordinates: its click
    // notice comes before the tree itself takes the press.
    CPoint m_pressPoint{-1, -1};
    bool m_pressSeen = false;
    // That press finished a double-click, and the press before it acted on
    // a row: one request per double-click.
    bool m_pressFinishesDoubleClick = false;
    bool m_rowActed = false;
    // The buttons change under the pointer (start and end share a place, and
    // an answer may come between the two presses of a double-click): the
    // second press of a double-click on a button presses nothing.
    Controls::PressOnce m_buttonPress;

    // By group identifier: one group's saves never take another's place.
    std::map<CString, GroupSaves> m_saves;
    // Counts the logouts: a save belongs to the account of its count.
    unsigned m_accountRun = 0;
    int m_earlierAccountsSaves = 0;
    // By account, then group identifier: the rows of a save sent after its
    // account logged out that the service did not take.
    std::map<CString, std::map<CString, std::shared_ptr<SaveRequest>>> m_rowsOfLoggedOutSaves;
    // Numbers the running conference called besides its start list.
    std::vector<CString> m_invitedNumbers;
    // Counts the loads: a save's answer belongs to the load it was made from.
    unsigned m_loadGeneration = 0;
    // Host lookups a stopped start left behind: they end before the window's
    // object does, after the start's worker.
    KNConfClient::Lookups m_lookups;
    // The connection of a start, made off the user-interface thread.
    UiWorker m_startWorker{this};
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
