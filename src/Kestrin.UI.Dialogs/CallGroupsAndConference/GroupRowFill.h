// The rows of a list of call groups put into a tree as the contact page puts
// its entries: a record for every group but items only for the lines on
// screen, the first rows at once and the rest in slices of the tree's timer,
// and one loaded group icon drawn by every row. Three thousand groups, each
// row loading and cloning its own icon into a tree that laid out every item,
// held the window for seconds at every reload.
#pragma once

#include "Kestrin.UI.Controls/KNTreeCtrl.h"
#include "data/FriendGrop.h"
#include "data/KNUser.h"

#include <afx/CString.h>

#include <memory>
#include <vector>

class CWnd;

namespace Kestrin {
namespace UI {
namespace Dialogs {

class GroupRowFill {
public:
    struct Row {
        CString groupId;
        CString text;  // the shown name and the member count
    };
    // The rows of the groups, in list order.
    static std::vector<Row> RowsOf(const std::vector<FriendGrop*>& groups);
    static std::vector<Row> RowsOf(const std::vector<FriendGrop>& groups);

    // Puts the rows under the group node `teamKey` of a tree that holds only
    // the lines on screen; each entry is owned by `owner` and carries its
    // group's identifier in its number when `withIds`. The rows are this
    // fill's own: a later change of the list reaches the tree with the next.
    void Fill(Controls::KNTreeCtrl& tree, const CString& teamKey, std::vector<Row> rows, bool withIds,
              CWnd* owner);
    // A row of the fill not in the tree yet takes this text when it comes.
    void Retext(const CString& groupId, const CString& text);

    static constexpr size_t kRowsAtOnce = 2000;

private:
    struct Feed {
        std::vector<Row> rows;
        size_t next = 0;
    };
    std::shared_ptr<const Kestrin::Data::KNUser> m_look;
    std::shared_ptr<Feed> m_feed;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
