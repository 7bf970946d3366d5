// The owner-painted list of contacts, groups, members and call records: a
// tree of group nodes with entries below, painted in one of five styles
// (any other value: a general tree painting). Each item has a record with
// the control's own copy of its entry or group.
#pragma once

#include "data/KNUser.h"
#include "data/KNUserTeam.h"

#include <afx/CFont.h>
#include <afx/HandleOwners.h>
#include <afx/CToolTipCtrl.h>
#include <afx/CTreeCtrl.h>

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Gdiplus {
class Graphics;
}

namespace Kestrin {
namespace UI {
class SkinInfo;
namespace Controls {

class KNTreeCtrl;

// The data of one tree item; the item's data is the record's address.
struct _KNTreeItemInfo {
    int kind = 2;  // 0 an entry, 1 a group node, 2 neither yet
    HTREEITEM item = nullptr;
    std::unique_ptr<Kestrin::Data::KNUser> user;      // entries
    std::unique_ptr<Kestrin::Data::KNUserTeam> team;  // group nodes
    KNTreeCtrl* owner = nullptr;
    // Pictures that many entries show (the contact list's): when set, the
    // painters draw these instead of the entry's own, which it then lacks.
    std::shared_ptr<const Kestrin::Data::KNUser> look;
    int spare = 0;
    bool phase = true;  // the shaking avatar's side
};

class KNTreeCtrl : public CTreeCtrl {
public:
    // Painting styles.
    enum Style { Contacts = 0, CallGroups = 1, CallRecords = 2, ConferenceMembers = 3, MemberPicker = 4 };
    static constexpr UINT kRepaintItem = WM_USER + 100;
    static const char* const kSecretaryName;  // "Vonari小秘书"
    static const char* const kOwnEntryName;   // "本机号码"

    KNTreeCtrl();
    ~KNTreeCtrl() override;

    // Moves the control to (x + 1, y), repainting.
    void SetPosition(const int& x, const int& y, const int& width, const int& height);
    void ApplySkin(SkinInfo* skin);
    // Called from another thread, these are carried to the user-interface
    // thread and run there in the order they were called.
    void AddTeam(const Kestrin::Data::KNUserTeam& team);
    void AddUser(const CString& teamKey, const Kestrin::Data::KNUser& user);
    // The same for an entry that shows `look`'s pictures: the entry handed
    // over carries none, so its copy clones none (a clone of five pictures
    // per entry was most of a long list's fill).
    void AddUser(const CString& teamKey, const Kestrin::Data::KNUser& user,
                 std::shared_ptr<const Kestrin::Data::KNUser> look);
    void RemoveUser(const CString& number);
    void RemoveAllUsers();
    void RemoveAllTeams();
    // Every record and its item, and the two icons.
    void RemoveAll();
    // Every child of every group node, with its record.
    void RemoveAllChildren();
    // The tree's own copy of the entry: on the user-interface thread only,
    // since the records are freed there at the next refill. Called from
    // another thread it answers null: ask HasUser there.
    Kestrin::Data::KNUser* FindUser(const CString& number);
    // Any thread, without waiting for the user-interface thread. From another
    // thread the answer is what the list holds now; calls that thread carried
    // over and that have not run yet are not counted.
    bool HasUser(const CString& number) const;
    bool IsUserAbsent(const CString& number) const { return !HasUser(number); }
    bool LacksUser(const CString& number) const { return IsUserAbsent(number); }
    bool IsTeamItem(HTREEITEM item) const;
    // The record of an item, when it has one (never a freed one).
    _KNTreeItemInfo* RecordOf(HTREEITEM item) const;

    // For a long list (the contact book): a record for every group node and
    // entry, in the order they came, but tree items only for the lines on
    // screen and the one below, and a scroll bar of its own over all the
    // lines. The common control lays out and deletes every item it holds,
    // which a book of 100,000 made last seconds; scrolling, the arrow keys
    // and the wheel move the items along instead.
    void HoldOnlyLinesOnScreen();
    bool HoldsOnlyLinesOnScreen() const { return m_onScreenOnly; }
    // Selects the record's item, scrolling it into view as a selection does.
    void SelectRecord(_KNTreeItemInfo* record);
    // The selected record, also when its line is off the screen.
    _KNTreeItemInfo* SelectedRecord() const;
    // The record and its item, when it has one.
    void RemoveRecord(_KNTreeItemInfo* record);
    // The first line in view (the first record is line 0).
    int FirstLineInView() const;

    // A long list's entries, made when the tree asks for them: `next` fills
    // in a new entry (Added), or answers that the next ones are still being
    // read (Later: the slices go on asking and the fill goes on) or that
    // there are no more (End).
    enum class Next { Added, Later, End };
    using EntrySource = std::function<Next(Kestrin::Data::KNUser& entry)>;
    // Adds `now` entries from `next` at once (at least the lines on screen),
    // and the rest in slices of about 25 ms on a timer of the tree: a timer
    // comes after input, paints and posted messages, so the window answers
    // and shows its first screenful while a book of 100,000 fills. A slice
    // ends early when input waits. The next fill, RemoveAll, RemoveAllUsers,
    // RemoveAllTeams, RemoveAllChildren and the window's end stop the slices.
    // (KNTreeCtrlSlices.cpp)
    void AddUsersInSlices(const CString& teamKey, EntrySource next, std::shared_ptr<const Kestrin::Data::KNUser> look,
                          size_t now);
    bool IsFilling() const { return m_fill != nullptr; }
    void StopFilling();

    void PublishProbeState(CProbeWriter& writer) override;

    // Tips shown while the pointer rests on the selected contact's call
    // icons (style 0): the charged call's and the free call's. Once the
    // control has its window. (KNTreeCtrlTips.cpp)
    void SetCallIconTips(const CString& callTip, const CString& friendCallTip);
    BOOL PreTranslateMessage(MSG* msg) override;

    afx::IconHandle m_expandIcon;
    afx::IconHandle m_collapseIcon;
    COLORREF m_rowColor = 0xFFFFFF;
    COLORREF m_secondColor = 0xDAD2CB;
    COLORREF m_thirdColor = 0xF0F0F0;
    CFont* m_pFont = nullptr;  // the skin's, not owned
    int m_sizes[5] = {12, 12, 150, 4, 56};
    int m_groupClicks = 1;
    std::vector<std::unique_ptr<_KNTreeItemInfo>> m_records;
    int m_spare = 0;
    bool m_flag1 = false;
    bool m_flag2 = false;
    bool m_idleCallIcon = false;
    bool m_clicked = false;
    bool m_conferenceRunning = false;
    bool m_singleHeight = false;
    int m_style = Contacts;
    CPoint m_lastClick;

    // What a conference member row shows at its right end while a conference
    // runs: a click there does that, and nothing where nothing is shown.
    enum MemberAction { NoAction, HangUpAction, CallAction, RingingText };
    MemberAction ConferenceAction(const Kestrin::Data::KNUser& u) const;
    // Where a member row (its whole rectangle) shows that picture, 42 x 26:
    // at its right end, standing on the bottom of its highlighted band.
    static CRect ActionPictureRect(const CRect& row);

protected:
    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    // Selects the entry of the row under the pointer before the owner hears.
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg LRESULT OnRepaintItem(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnItemDeleted(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnSelectionChanged(NMHDR* header, LRESULT* result);
    // The lines on screen (KNTreeCtrlLines.cpp).
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnSetRedraw(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFollowLines(WPARAM wParam, LPARAM lParam);
    // The slices of a fill (KNTreeCtrlSlices.cpp).
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // One painted row: an entry's picture in a row rectangle, or a plain row.
    struct Row {
        CRect rect;
        _KNTreeItemInfo* record = nullptr;
    };
    std::vector<Row> PlanRows() const;
    // ---- the call icons' tips (KNTreeCtrlTips.cpp)
    enum CallIcon { ChargedCallIcon, FreeCallIcon, CallIconCount };
    // Puts the tips where this paint drew the icons (nowhere when it drew none).
    void PlaceCallIconTips();
    std::unique_ptr<CToolTipCtrl> m_callIconTips;
    CRect m_callIconsDrawn[CallIconCount];
    CRect m_callIconTipRects[CallIconCount];
    _KNTreeItemInfo* Find(const CString& key, int kind) const;
    bool IsSelected(HTREEITEM item) const;
    bool OwnsGroupLook() const { return m_style >= Contacts && m_style <= MemberPicker; }
    void KeepGroupsExpanded();
    void KeepGroupExpanded(const _KNTreeItemInfo& record);
    void ResetOtherHeights(HTREEITEM keep);
    // The heights a click on an entry gives.
    void ShowEntryClicked(HTREEITEM item, const _KNTreeItemInfo& record);
    void Paint(CDC* dc);
    void PaintEntry(CDC* dc, Gdiplus::Graphics& g, _KNTreeItemInfo& record, CRect k);
    static const Kestrin::Data::KNUser& PicturesOf(const _KNTreeItemInfo& record) {
        return record.look ? *record.look : *record.user;
    }
    void PaintGeneral(CDC* dc, Gdiplus::Graphics& g);
    void PlainRow(CDC* dc, const CRect& rect);
    void ReleaseIcons();
    // Puts a new entry under `group`: an item when its line is on screen, and
    // the lines followed later (or by the caller, when `followLater` is false).
    void AppendEntry(_KNTreeItemInfo& group, std::unique_ptr<_KNTreeItemInfo> record, bool followLater);
    // The numbers other threads ask about, kept as entries come and go.
    void CountEntry(const _KNTreeItemInfo& record, int change);
    void RecountEntries();

    // ---- the lines on screen (KNTreeCtrlLines.cpp)
    static constexpr UINT kFollowLines = WM_USER + 101;
    // Lines partly or wholly on screen, and wholly on screen.
    int LinesOnScreen() const;
    int WholeLines() const;
    int LineOf(const _KNTreeItemInfo* record) const;
    // Scrolls to `top` and gives items to the lines from `top - before` to
    // the line below the screen and `after` more.
    void ShowLines(int top, int before = 0, int after = 0);
    void ShowLine(int line);  // scrolled into view as the common control would
    void UpdateScrollBar();
    // A change of lines (an entry added or gone) is followed once, later.
    void FollowLinesLater();
    // An entry added at the end gets an item while the screen has room.
    bool WantsItemFor(size_t line) const;
    void ForgetSelectionUnlessKept();
    void ShowSelectedLine();
    // A selection a click moved is scrolled into view after the click; the
    // items stay as they are while the common control handles the click
    // (it waits for the release with the item hit in hand).
    struct ShowsSelectionAtEnd {
        KNTreeCtrl& tree;
        const _KNTreeItemInfo* before;
        explicit ShowsSelectionAtEnd(KNTreeCtrl& t) : tree(t), before(t.m_selected) { ++tree.m_inClick; }
        ~ShowsSelectionAtEnd() {
            if (--tree.m_inClick > 0) return;
            if (tree.m_followAfterClick) {
                tree.m_followAfterClick = false;
                tree.ShowLines(tree.m_top);
            }
            if (tree.m_selected != before) tree.ShowSelectedLine();
        }
    };
    int m_inClick = 0;
    bool m_followAfterClick = false;
    bool m_onScreenOnly = false;
    int m_top = 0;
    _KNTreeItemInfo* m_selected = nullptr;  // the selected record, shown or not
    bool m_moving = false;                  // items being replaced under their records
    bool m_redrawOff = false;
    bool m_followPosted = false;
    int m_wheelRest = 0;

    // ---- a fill in slices (KNTreeCtrlSlices.cpp)
    struct Fill {
        CString teamKey;
        EntrySource next;
        std::shared_ptr<const Kestrin::Data::KNUser> look;
    };
    static constexpr UINT_PTR kSliceTimer = 0x4B53;
    using SliceClock = std::chrono::steady_clock;
    // Adds up to `most` entries, or until `end` when `timed`; the fill ends
    // when its source has no more.
    void AddSlice(size_t most, bool timed, SliceClock::time_point end = {});
    // The records of an emptied list and the numbers they were counted
    // under, freed a slice at a time on the same timer: freeing 100,000 at
    // once held the window for 60 ms at every refill.
    void KeepForLater(std::vector<std::unique_ptr<_KNTreeItemInfo>> records,
                      std::unordered_map<std::string, int> numbers);
    void FreeLeftovers(SliceClock::time_point end);
    void KeepSlicing();
    std::shared_ptr<Fill> m_fill;
    std::vector<std::unique_ptr<_KNTreeItemInfo>> m_leftRecords;
    std::unordered_map<std::string, int> m_leftNumbers;

    mutable std::mutex m_numbersLock;
    std::unordered_map<std::string, int> m_numbers;  // entry numbers and how often
    size_t m_counted = 0;                             // entries counted in them
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
