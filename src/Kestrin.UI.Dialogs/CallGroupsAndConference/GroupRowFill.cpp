/*
 * Turns call groups into rows of identifier and display text, then feeds them to a tree a slice at
 * a time. The tree calls a callback that pulls the next row from a feed, and all rows share one
 * look entry made on the first fill. The feed is held both by the callback and by this object, so
 * Retext can change rows the tree has not taken yet. A new fill replaces the held feed, so Retext
 * then reaches only the newest fill.
 */
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/GroupRowFill.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"  // GroupRowText

namespace Kestrin {
namespace UI {
namespace Dialogs {

std::vector<GroupRowFill::Row> GroupRowFill::RowsOf(const std::vector<FriendGrop*>& groups) {
    std::vector<Row> rows;
    rows.reserve(groups.size());
    for (const FriendGrop* group : groups) rows.push_back({group->group_id, KNMainDialog::GroupRowText(*group)});
    return rows;
}

std::vector<GroupRowFill::Row> GroupRowFill::RowsOf(const std::vector<FriendGrop>& groups) {
    std::vector<Row> rows;
    rows.reserve(groups.size());
    for (const FriendGrop& group : groups) rows.push_back({group.group_id, KNMainDialog::GroupRowText(group)});
    return rows;
}

void GroupRowFill::Fill(Controls::KNTreeCtrl& tree, const CString& teamKey, std::vector<Row> rows, bool withIds,
                        CWnd* owner) {
    // Made once and reused by every later fill; each entry draws this look's group icon.
    if (!m_look) {
        m_look = std::make_shared<const Kestrin::Data::KNUser>("", "", KNGroupCallDialog::kGroupIcon, "", "", "",
                                                               nullptr, 0, "", "", "", "", 0, "", "", nullptr);
    }
    // The callback's copy keeps the rows alive while the tree slices; m_feed lets Retext reach the
    // same rows.
    auto feed = std::make_shared<Feed>();
    feed->rows = std::move(rows);
    m_feed = feed;
    tree.AddUsersInSlices(
        teamKey,
        [feed, withIds, owner](Kestrin::Data::KNUser& entry) {
            // With 3 rows, calls one to three return Added as next goes 1, 2, 3; the fourth call
            // returns End.
            if (feed->next >= feed->rows.size()) return Controls::KNTreeCtrl::Next::End;
            const Row& row = feed->rows[feed->next++];
            // The texts alone: the icon is the look's.
            if (withIds) entry.number = row.groupId;
            entry.displayName = row.text;
            entry.owner = owner;
            return Controls::KNTreeCtrl::Next::Added;
        },
        m_look, kRowsAtOnce);
}

void GroupRowFill::Retext(const CString& groupId, const CString& text) {
    if (!m_feed || groupId.IsEmpty()) return;
    // Starts at next, so rows already in the tree keep their text. With next at 2000 of 3000 rows,
    // only rows 2000 to 2999 are searched. Every matching row changes, not just the first.
    for (size_t i = m_feed->next; i < m_feed->rows.size(); ++i) {
        if (m_feed->rows[i].groupId == groupId) m_feed->rows[i].text = text;
    }
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
