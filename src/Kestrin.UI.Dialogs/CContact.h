// The contact list: the page of the main window's first tab. It lists the
// account's contacts in pinyin order under the system-message entry
// "Vonari小秘书", searches them while the user types, places calls from the
// selected entry's icons, and opens the contact editor and the
// system-message window. Its top strip holds the category switch (all
// contacts or subscribers only), the synchronise button with its busy
// animation, the add button and the search box.
#pragma once

#include "Dravo.Drawing/DRFont.h"
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/IKNContactTreeOwner.h"
#include "Kestrin.UI.Controls/IKNTextLinkCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNMenu.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Controls/KNTreeCtrl.h"
#include "Kestrin.UI.Controls/PictureEx.h"
#include "Kestrin.UI.Dialogs/KNHeaderPage.h"
#include "core/ContactDatabase.h"
#include "core/ContactSearchCache.h"

#include <afx/CEdit.h>

#include <memory>

namespace Kestrin {
namespace Data {
class KNUser;
}
namespace UI {
namespace Dialogs {

class IMainWindow;

class CContact : public KNHeaderPage,
                 public IKNButtonCollectionEvent,
                 public IKNTextLinkCollectionEvent,
                 public Controls::IKNContactTreeOwner {
public:
    enum { IDD = 190 };
    enum Control { IDC_SEARCH = 1004, IDC_TREE = 1087, IDC_BUSY = 1088 };
    enum ButtonIndex { AddButton = 0, CategoryButton = 1, SearchButton = 2, SyncButton = 3, ButtonCount = 4 };
    enum SearchMode { PinyinSearch = 1, PhoneSearch = 2, NameSearch = 3 };
    enum Command {
        ID_ALL_CONTACTS = 32829,
        ID_FRIENDS_ONLY = 32830,
        ID_CALL = 32832,
        ID_ADD = 32833,
        ID_DELETE = 32834,
        ID_EDIT = 32835,
        ID_FRIEND_CALL = 32836
    };
    static const char* const kSecretaryName;  // "Vonari小秘书"
    static const char* const kDeleteFailedText;
    // Where the tree lies on the page, and its row height.
    static constexpr int kTreeTop = 55;
    static constexpr int kRowHeight = 50;

    explicit CContact(CWnd* parent = nullptr);
    ~CContact() override;

    // Records the pointer and searches at every key release.
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnButtonClick(int index) override;
    void PublishProbeState(CProbeWriter& writer) override;

    // ---- the list (CContact.cpp)
    void FillContacts();
    void FillFriends();
    // The end of a contact synchronisation, on the user-interface thread:
    // the list refilled, the busy animation gone, the button back.
    void RefillContactsAfterSync();
    // A synchronisation that was stopped (logout) ends without a refill.
    void ResetSync();
    void ClearContactTree();
    void ShowAddContactWindow();
    void ShowCategoryMenu();
    void ShowAllContacts();
    void ShowFriendsOnly();
    // The main window offers the button while the contact table is empty.
    void ShowSyncButton(bool show);
    bool IsSyncButtonShown() const { return !m_buttons[SyncButton].IsHidden() && !m_buttons[SyncButton].m_rect.IsRectEmpty(); }
    bool IsSyncRunning() const { return syncRunning; }
    // The unread count on the secretary entry after a poll, which selects it.
    void ShowUnreadCount(int count);
    int ContactCount() const { return m_contactCount; }
    int FillCount() const { return m_fills; }

    // ---- search and entry actions (CContactSearch.cpp)
    void FillSearchResults(CString pattern, int mode);
    static bool IsAsciiText(const CString& text);
    // The search a text starts: its mode and its pattern.
    static int SearchModeOf(const CString& text);
    static CString SearchPatternOf(const CString& text);
    void DeleteSelectedContact();
    void EditSelectedContact();
    // Loads nothing: the caller loads the stored messages first when it wants them.
    void OpenSystemMessages(Controls::_KNTreeItemInfo* info, HTREEITEM item) override;
    void DialFromTree(const CString& number) override;

    IMainWindow* mainWindow = nullptr;
    // The contact last opened for editing: the editor compares its save with them.
    CString rememberedName;
    CString rememberedNumber;
    CPoint lastMousePoint{0, 0};
    bool syncRunning = false;
    bool friendsOnly = false;
    bool searchTextEmpty = false;

    GdiplusImagePtr m_searchImage;
    CPictureEx m_busyAnimation;
    Dravo::Drawing::DRFont m_labelFont;
    Dravo::Drawing::DRFont m_searchFont;
    Controls::KNTreeCtrl m_tree;
    Controls::KNButton m_buttons[ButtonCount];
    Controls::KNTextPanel m_labels[2];
    CString m_menuIcons[5];
    CEdit m_searchBox;
    Controls::KNMenu m_categoryMenu;
    Controls::KNMenu m_entryMenu;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void CreateControls() override;
    void LoadSkinImages() override;
    void LayoutControls() override;
    void DrawBackground(CDC* dc) override;
    // The group node, the tree's look and the secretary entry on top.
    void StartFill(bool withSecretary);
    // The tree adds the first kEntriesAtOnce entries at once (a book of a
    // few thousand is whole when the fill returns) and the rest in slices.
    void AddContactEntries(ContactList rows);
    static constexpr size_t kEntriesAtOnce = 2000;
    Kestrin::Data::KNUser SecretaryEntry() const;
    Kestrin::Data::KNUser ContactEntry(const userPhone& row) const;
    // Puts a contact's texts into an entry, in place.
    static void SetContactTexts(Kestrin::Data::KNUser& entry, const userPhone& row);
    // Both calls put the number into the dial pad's box on the dial tab first.
    void CallNumber(const CString& number, bool charged);
    // The selected entry, when it is a contact (not the group, not the secretary).
    Controls::_KNTreeItemInfo* SelectedContact() const;

    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    afx_msg void OnTreeClick(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeRightClick(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeDblClk(NMHDR* header, LRESULT* result);
    afx_msg void OnAllContactsCommand();
    afx_msg void OnFriendsOnlyCommand();
    afx_msg void OnCallCommand();
    afx_msg void OnFriendCallCommand();
    afx_msg void OnAddCommand();
    afx_msg void OnDeleteCommand();
    afx_msg void OnEditCommand();
    DECLARE_MESSAGE_MAP()

private:
    // Secretary entry's status: the unread count when there is one, else "-1".
    CString SecretaryStatus() const;
    Controls::_KNTreeItemInfo* SecretaryRecord() const;
    void RepaintSyncArea();
    // The rows the lists and searches are taken from, read again only when
    // the database file has changed.
    ContactSearchCache m_searchCache;
    // The account's contacts from the cache, all or subscribers only.
    ContactList ReadContactRows(bool typedOnly);
    // A contact entry whose pictures every contact entry of the tree shows:
    // their files are read at the first fill only, and no entry clones them.
    std::shared_ptr<const Kestrin::Data::KNUser> m_entryLook;
    int m_contactCount = 0;
    int m_fills = 0;
    int m_searches = 0;
    CString m_searchedText;  // the box's text at the last search
    // Where the system-message window opens, in screen coordinates.
    CPoint SystemMessagePlace();
    // The calls the page asked for, and the route of the last one.
    int m_callRequests = 0;
    bool m_lastCallCharged = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
