// The account service's transport, group query and group delete as the main
// window offers them; the work is KNAccountClient's and KNAccountRequests'.
#include "Kestrin.UI.Dialogs/KNMainDialog.h"

#include "core/KNAccountRequests.h"

#include <utility>

namespace Kestrin {
namespace UI {
namespace Dialogs {

AccountRequestOutcome KNMainDialog::PostRequest(const char* url, const char* body, std::string* reply) const {
    return m_accountClient.PostRequest(url, body, reply, m_stopper->AbortEvent());
}

void KNMainDialog::QueryGroups() {
    KNAccountRequests requests(m_accountClient, m_account);
    requests.SetAbortEvent(m_stopper->AbortEvent());
    GroupQuery query = requests.QueryGroups();
    m_groups.Append(std::move(query.groups));
}

bool KNMainDialog::DeleteGroup(const CString& groupId, GroupChangeDone done) {
    return DeleteGroupOnService(groupId, std::move(done));
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
