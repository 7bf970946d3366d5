// Friends: empty unless someone adds one; removal keeps the record alive.
#include <string>

#include "Core.h"
#include "linphonecore.h"

using sipua::Core;

extern "C" {

// A null address is parsed as an empty string. When SipAddress::Parse fails, the result is
// nullptr, so callers must check it before adding the friend.
LinphoneFriend* linphone_friend_new_with_addr(const char* addr) {
    auto parsed = sipua::SipAddress::Parse(addr ? addr : "");
    if (!parsed) return nullptr;
    return new LinphoneFriend{LinphoneAddress{*parsed}};
}

// The returned address lives inside the friend and stays valid only as long as the friend does.
const LinphoneAddress* linphone_friend_get_address(const LinphoneFriend* fr) {
    return fr ? &fr->address : nullptr;
}

// The core keeps its friends in unique_ptr vectors; removed friends move to retiredFriends_ rather
// than being freed.
void linphone_core_add_friend(LinphoneCore* lc, LinphoneFriend* fr) {
    if (Core* c = Core::From(lc)) c->AddFriend(fr);
}

void linphone_core_remove_friend(LinphoneCore* lc, LinphoneFriend* fr) {
    if (Core* c = Core::From(lc)) c->RemoveFriend(fr);
}

const MSList* linphone_core_get_friend_list(const LinphoneCore* lc) {
    Core* c = Core::From(const_cast<LinphoneCore*>(lc));
    return c ? c->Friends() : nullptr;
}

}  // extern "C"
