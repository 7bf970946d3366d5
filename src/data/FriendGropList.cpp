/*
 * Owns call groups and their member records: a move hands the pointers over and empties the
 * source, so only the receiving list frees them, and Clear frees each group through
 * DeleteGroupRecord.
 */
#include "data/FriendGropList.h"

#include <utility>

namespace Kestrin {
namespace UI {
namespace Dialogs {

FriendGropList::FriendGropList(FriendGropList&& other) noexcept
    : groups_(std::move(other.groups_)) {
    other.groups_.clear();
}

FriendGropList& FriendGropList::operator=(FriendGropList&& other) noexcept {
    if (this != &other) {
        // Frees this list's own groups first; overwriting the pointers would lose them.
        Clear();
        groups_ = std::move(other.groups_);
        other.groups_.clear();
    }
    return *this;
}

void FriendGropList::Add(FriendGrop* group) {
    if (group != nullptr) groups_.push_back(group);
}

void FriendGropList::Append(FriendGropList&& other) {
    // Appending to itself would clear every group just copied.
    if (&other == this) return;
    groups_.insert(groups_.end(), other.groups_.begin(), other.groups_.end());
    other.groups_.clear();
}

void FriendGropList::Clear() {
    for (FriendGrop* group : groups_) DeleteGroupRecord(group);
    groups_.clear();
}

void DeleteGroupRecord(FriendGrop* group) {
    if (group == nullptr) return;
    for (userPhone* member : group->members) delete member;
    delete group;
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
