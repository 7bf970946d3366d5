// One call group as the account service describes it.
#pragma once

#include "data/userPhone.h"

#include <afx/CString.h>

#include <vector>

namespace Kestrin {
namespace UI {
namespace Dialogs {

struct FriendGrop {
    CString group_name;
    CString group_type;
    CString group_id;
    CString update_time;  // the service's, or ours as "%04d-%02d-%02d %02d:%02d:%02d"
    // Not owned: whoever clears the group list deletes the members, then the group.
    std::vector<userPhone*> members;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
