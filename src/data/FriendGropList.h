// A list of call groups that owns its groups and their member records: the
// main window's group list, and what a group query hands back.
#pragma once

#include "data/FriendGrop.h"

#include <cstddef>
#include <vector>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class FriendGropList {
public:
    FriendGropList() = default;
    ~FriendGropList() { Clear(); }
    FriendGropList(FriendGropList&& other) noexcept;
    FriendGropList& operator=(FriendGropList&& other) noexcept;
    FriendGropList(const FriendGropList&) = delete;
    FriendGropList& operator=(const FriendGropList&) = delete;

    // The groups, for whoever reads or changes them in place; a group taken
    // out of it is the taker's to free (DeleteGroupRecord).
    std::vector<FriendGrop*>& items() { return groups_; }
    const std::vector<FriendGrop*>& items() const { return groups_; }
    size_t size() const { return groups_.size(); }
    bool empty() const { return groups_.empty(); }
    FriendGrop* operator[](size_t i) const { return groups_[i]; }
    std::vector<FriendGrop*>::const_iterator begin() const { return groups_.begin(); }
    std::vector<FriendGrop*>::const_iterator end() const { return groups_.end(); }

    // Takes ownership of a group and its members.
    void Add(FriendGrop* group);
    // Moves every group of `other` to the end of this list.
    void Append(FriendGropList&& other);
    // Deletes every group with its member records and empties the list.
    void Clear();

private:
    std::vector<FriendGrop*> groups_;
};

// Deletes a group's member records, then the group.
void DeleteGroupRecord(FriendGrop* group);

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
