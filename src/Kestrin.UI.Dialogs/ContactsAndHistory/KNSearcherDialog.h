// The contact editor: one hidden window of the main window that adds and
// changes contacts and creates and renames call groups. Callers choose the
// mode by its three flags (all three, every time), set its title and fields
// and show it beside themselves; a mode takes effect on screen at the next
// paint.
//
// | mode             | addMode | groupMode | renameMode | title          |
// | add a contact    | true    | false     | false      | "添加联系人"   |
// | change a contact | false   | false     | false      | "编辑联系人"   |
// | create a group   | false   | true      | false      | "创建组群"     |
// | rename a group   | false   | true      | true       | "修改群组名称" |
//
// Refusals are shown in the host's first notice box and keep the editor open
// with its fields.
#pragma once

#include "Dravo.Drawing/DRFont.h"
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Dialogs/Shared/KNRoundFrameDialog.h"
#include "core/ContactDatabase.h"

#include <afx/CEdit.h>
#include "resources/resource.h"

struct userPhone;

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IContactsRole;
class IGroupsRole;

class KNSearcherDialog : public KNRoundFrameDialog {
public:
    enum { IDD = IDD_SEARCHER };
    enum Control { IDC_NAME = IDC_SEARCHER_NAME, IDC_NUMBER = IDC_SEARCHER_NUMBER };
    enum ButtonIndex { MinimizeButton = 0, CloseButton = 1, OkButton = 2, CancelButton = 3, ButtonCount = 4 };
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 150;
    // Longest number a contact may have, and longest group name in bytes.
    static constexpr int kMaxNumberLength = 14;
    static constexpr int kMaxGroupNameBytes = 20;

    KNSearcherDialog(IContactsRole& contacts, IGroupsRole& groups, CWnd* parent = nullptr);
    ~KNSearcherDialog() override;

    BOOL OnInitDialog() override;
    void OnSkinChanged() override;
    // Enter saves in the current mode; Escape does nothing.
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnButtonClick(int index) override;
    void PublishProbeState(CProbeWriter& writer) override;

    // Places the editor at (left - 5, bottom - 250) of the caller's client
    // rectangle on the screen, 300 x 150, without changing its z-order, and
    // shows it repainted.
    void ShowBeside(CWnd* caller);

    CString GetNameText() const;
    CString GetPhoneText() const;
    void SetNameText(const CString& name);
    // The number edit (1005); the dial pad and the call history fill it.
    void SetNumberText(const CString& number);
    CString GetNumberText() const { return GetPhoneText(); }

    // The mode an opener chooses, whole: "确定" and Enter save by it, and the
    // next paint shows its fields. A new contact starts from an empty form,
    // or from the number it was asked for: never from what the editor last
    // held.
    void EnterAddContactMode(const CString& number = CString());
    void EnterEditContactMode() { SetModes(false, false, false); }
    // A new group, or a rename of the group named by SetGroupToRename; a new
    // group's name starts empty.
    void EnterGroupMode(bool rename);
    // The account has gone: the editor hides and forgets what it held.
    void EndAccount();
    void SetGroupToRename(const CString& name, const CString& groupId) {
        oldGroupName = name;
        oldGroupId = groupId;
    }
    void SetModes(bool add, bool group, bool rename) {
        addMode = add;
        groupMode = group;
        renameMode = rename;
    }

    // "确定" and Enter.
    void SaveContact();
    void SaveNewContact();
    void SaveChangedContact();
    void SaveGroup();
    // A contact save handed to the book and not answered yet.
    bool IsContactSaving() const { return m_contactSaving; }

    // The keys in the name field, its whole text selected to be typed over:
    // at every opening, not only the first.
    void ReadyNameForTyping();

    // The mode chosen last, and the group a rename changes.
    bool IsAddMode() const { return addMode; }
    bool IsGroupMode() const { return groupMode; }
    bool IsRenameMode() const { return renameMode; }
    const CString& GroupNameToRename() const { return oldGroupName; }
    const CString& GroupIdToRename() const { return oldGroupId; }
    const Controls::KNButton& GetButton(int index) const { return m_buttons[index]; }
    // The shared skin picture the editor's ground is drawn with.
    const SharedGdiplusImage& Background() const { return m_background; }


protected:
    void DoDataExchange(CDataExchange* dx) override;
    void CreateButtons();
    void CreateLabels();
    void LoadSkinImages();
    void LayoutControls();
    void DrawBackground(CDC* dc) override;
    void DrawTitleAndFrames(CDC* dc);
    // The two title-strip areas that act without a button under the pointer.
    bool HitTitleButtons(const CPoint& point);

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()

private:
    // The tests' view of the members below.
    friend struct KNSearcherDialogProbe;

    SharedGdiplusImage m_background;
    Dravo::Drawing::DRFont m_editFont;
    Controls::KNButton m_buttons[ButtonCount];
    Controls::KNTextPanel m_labels[2];
    Controls::KNPanelCollection m_panelCollection;
    bool addMode = false;
    bool groupMode = false;
    bool renameMode = false;
    // The group that rename mode changes: its present name and its
    // identifier on the service, which the rename goes by.
    CString oldGroupName;
    CString oldGroupId;
    CEdit nameEdit;
    CEdit numberEdit;
    // The contact and group work the editor does for the main window.
    IContactsRole& m_contactsRole;
    IGroupsRole& m_groupsRole;
    // The checks common to both contact saves; the record when they pass.
    bool ReadContact(userPhone* contact);
    // After a contact was stored: the lists refilled, the dial pad's list
    // given the number, the editor emptied and hidden.
    void FinishContactSave(const CString& number);
    // The save on the book's writer: an add, or a change of the contact
    // stored under oldNumber; the answer for the book at path.
    void QueueContactSave(const userPhone& contact, const CString& oldNumber, bool remember);
    void OnContactSaved(const CString& path, const userPhone& contact, bool remember, ContactSave saved);
    bool m_contactSaving = false;
    void Notice(const CString& text) const;
    // A group request the service refused (its text) or never answered.
    void NoticeGroupFailure(const CString& refusal) const;
    void HideAndEmpty();
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
