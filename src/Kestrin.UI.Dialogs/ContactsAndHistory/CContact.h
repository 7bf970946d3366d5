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
#include "Kestrin.UI.Controls/IKNContactTreeOwner.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNMenu.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Controls/KNTreeCtrl.h"
#include "Kestrin.UI.Controls/PictureEx.h"
#include "Kestrin.UI.Dialogs/Shared/KNHeaderPage.h"
#include "Kestrin.UI.Dialogs/Shared/UiWorker.h"
#include "core/ContactDatabase.h"
#include "core/ContactSearchCache.h"

#include <afx/CEdit.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "resources/resource.h"

namespace Kestrin {
namespace Data {
class KNUser;
}
namespace UI {
namespace Dialogs {

class IContactsRole;

class CContact : public KNHeaderPage, public Controls::IKNContactTreeOwner {
public:
    enum { IDD = IDD_CONTACT };
    enum Control { IDC_SEARCH = IDC_CONTACT_SEARCH, IDC_TREE = IDC_CONTACT_TREE, IDC_BUSY = IDC_CONTACT_BUSY };
    enum ButtonIndex { AddButton = 0, CategoryButton = 1, SearchButton = 2, SyncButton = 3, ButtonCount = 4 };
    enum SearchMode { PinyinSearch = 1, PhoneSearch = 2, NameSearch = 3 };
    enum Command {
        ID_ALL_CONTACTS = ID_CONTACT_ALL,
        ID_FRIENDS_ONLY = ID_CONTACT_FRIENDS_ONLY,
        ID_CALL = ID_CONTACT_CALL,
        ID_ADD = ID_CONTACT_ADD,
        ID_DELETE = ID_CONTACT_DELETE,
        ID_EDIT = ID_CONTACT_EDIT,
        ID_FRIEND_CALL = ID_CONTACT_FRIEND_CALL
    };
    static const char* const kSecretaryName;  // "Vonari小秘书"
    static const char* const kDeleteFailedText;
    // How a synchronisation the user asked for went.
    static const char* const kSyncDoneText;
    static const char* const kSyncFailedText;
    // Where the tree lies on the page, and its row height.
    static constexpr int kTreeTop = 55;
    static constexpr int kRowHeight = 50;

    explicit CContact(IContactsRole& contacts, CWnd* parent = nullptr);
    ~CContact() override;

    // Records the pointer and searches at every key release.
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnButtonClick(int index) override;
    void PublishProbeState(CProbeWriter& writer) override;

    // ---- the list (CContact.cpp)
    void FillContacts();
    void FillFriends();
    // The end of a contact synchronisation, on the user-interface thread:
    // the list refilled, the busy animation gone, the button back; when the
    // button started it (or waited on it), a notice says how it went.
    void RefillContactsAfterSync(bool succeeded = true);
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
    // The contact table is being read on the page's worker.
    bool IsReadingRows() const { return !m_readingMark.empty(); }
    // For tests: runs on the worker before a read and after it (before its
    // rows are handed over); it must return once the abort event is set (the
    // page stops the read).
    enum class ReadStep { Before, After };
    using ReadGate = std::function<void(ReadStep step, HANDLE abortEvent)>;
    void SetRowsReadGate(ReadGate gate) { rowsReadGate = std::move(gate); }

    // ---- search and entry actions (CContactSearch.cpp)
    void FillSearchResults(CString pattern, int mode);
    static bool IsAsciiText(const CString& text);
    // The search a text starts: its mode and its pattern.
    static int SearchModeOf(const CString& text);
    static CString SearchPatternOf(const CString& text);
    // The selected contact deleted from the book on the page's writer; its
    // row goes when the book answers, else "删除失败" shows.
    void DeleteSelectedContact();
    bool IsDeleting() const { return m_bookWriter.Busy(); }
    void EditSelectedContact();
    // Loads nothing: the caller loads the stored messages first when it wants them.
    void OpenSystemMessages(Controls::_KNTreeItemInfo* info, HTREEITEM item) override;
    void DialFromTree(const CString& number) override;

    // The contact last opened for editing: the editor compares its save with it.
    void RememberContact(const CString& name, const CString& number) {
        rememberedName = name;
        rememberedNumber = number;
    }
    const CString& RememberedNumber() const { return rememberedNumber; }
    // The account has gone: the search it typed and the contact it opened
    // for editing are not the next account's.
    void ForgetAccountsSearch();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void CreateControls() override;
    void LoadSkinImages() override;
    void LayoutControls() override;
    void DrawBackground(CDC* dc) override;
    // The group node, the tree's look and the secretary entry on top.
    void StartFill(bool withSecretary);
    // A fill's rows, which the tree asks for entry by entry: the rows held
    // at their places, or when those are stale the first rows read from the
    // file itself, the rest once the worker has read the whole table
    // (CContactRows.cpp).
    struct RowFeed {
        std::shared_ptr<const ContactSearchCache> held;
        std::vector<size_t> places;
        ContactList first;  // without rows held
        size_t total = 0;   // the whole list's count
        size_t next = 0;
        bool complete = true;  // false: the rest is being read
        size_t size() const { return held ? places.size() : first.size(); }
        const userPhone& At(size_t i) const { return held ? held->Row(places[i]) : *first[i]; }
    };
    // What a fill or a search lists.
    struct RowsWanted {
        bool search = false;
        ContactSearchCache::Column column = ContactSearchCache::Pinyin;
        CString pattern;
        bool typedOnly = false;
        std::vector<size_t> PlacesIn(const ContactSearchCache& rows) const;
    };
    // The rows held when they are the file's current rows; else the first
    // ones from the file, while the worker reads the table.
    RowFeed ReadRows(const RowsWanted& wanted);
    // Empties the tree and lists the rows under the group; a list that waits
    // for the worker's rows goes on when they come.
    void ShowRows(const RowsWanted& wanted, RowFeed rows, bool withSecretary, bool secretaryWhenEmpty);
    // The tree adds the first kEntriesAtOnce entries at once (a book of a
    // few thousand is whole when the fill returns) and the rest in slices.
    std::shared_ptr<RowFeed> AddContactEntries(RowFeed rows);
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
    // The tests' view of the members below.
    friend struct CContactProbe;

    ReadGate rowsReadGate;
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
    // The category labels: their left edge, the least width and the room
    // after the text.
    static constexpr int kLabelLeft = 5;
    static constexpr int kLabelMinWidth = 50;
    static constexpr int kLabelSlack = 2;
    Dravo::Drawing::DRFont m_searchFont;
    Controls::KNTreeCtrl m_tree;
    Controls::KNButton m_buttons[ButtonCount];
    Controls::KNTextPanel m_labels[2];
    CString m_menuIcons[5];
    CEdit m_searchBox;
    Controls::KNMenu m_categoryMenu;
    Controls::KNMenu m_entryMenu;
    // What the contact pages reach of the main window.
    IContactsRole& m_contactsRole;
    // Secretary entry's status: the unread count when there is one, else "-1".
    CString SecretaryStatus() const;
    Controls::_KNTreeItemInfo* SecretaryRecord() const;
    void RepaintSyncArea();
    // The rows the lists and searches are taken from, read again only when
    // the database file has changed. Shared with the lists that show them.
    std::shared_ptr<const ContactSearchCache> m_searchCache = std::make_shared<const ContactSearchCache>();
    // The account's contacts, all or subscribers only.
    void ListContacts(bool typedOnly);
    // The search's rows listed, of all contacts or subscribers only.
    void ListFound(const CString& pattern, int mode, bool typedOnly);
    // Starts reading the table in that state on the worker, unless it does already.
    void StartReadingRows(const CString& path, const std::string& mark);
    // The worker's rows, on the user-interface thread.
    void TakeRows(unsigned read, std::shared_ptr<const ContactSearchCache> rows);
    // The list shown whose rest waits for the worker's rows.
    struct AwaitedFill {
        std::weak_ptr<RowFeed> feed;
        RowsWanted wanted;
        bool withSecretary = true;
        bool secretaryWhenEmpty = true;
    };
    AwaitedFill m_awaited;
    std::string m_readingMark;  // the file's state being read; empty: none
    unsigned m_reads = 0;       // the last read started
    // A contact entry whose pictures every contact entry of the tree shows:
    // their files are read at the first fill only, and no entry clones them.
    std::shared_ptr<const Kestrin::Data::KNUser> m_entryLook;
    int m_contactCount = 0;
    int m_fills = 0;
    int m_searches = 0;
    CString m_searchedText;  // the box's text at the last search
    // Where the system-message window opens, in screen coordinates.
    CRect SystemMessagePlace();
    // The main window, where the page has one; the page itself otherwise.
    HWND MainWindowHandle() const;
    // The calls the page asked for, and the route of the last one.
    int m_callRequests = 0;
    bool m_lastCallCharged = false;
    // A delete's answer from the book at path.
    void OnContactDeleted(const CString& path, const CString& number, bool deleted);
    // Last: they stop, and join their threads, before anything else goes.
    UiWorker m_bookWriter{this};
    UiWorker m_rowsReader{this};
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
