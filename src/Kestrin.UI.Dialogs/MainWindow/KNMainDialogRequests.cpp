// The account service's transport, group query and group delete as the main
// window offers them; the work is KNAccountClient's and KNAccountRequests'.
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include "core/KNAccountRequests.h"

#include <utility>

namespace Kestrin {
namespace UI {
namespace Dialogs {

AccountRequestOutcome KNMainDialog::PostRequest(const char* url, const char* body, std::string* reply) const {
    return m_accountClient.PostRequest(url, body, reply, m_stopper->AbortEvent());
}

bool KNMainDialog::QueryGroups(std::function<void(bool answered)> done) {
    if (m_groupQueryWorker.Busy()) return false;
    const KNAccountClient client = m_accountClient;
    const CString account = m_account;
    m_groupQueryWorker.Post([this, client, account, done](HANDLE abortEvent) -> UiWorker::Effect {
        KNAccountRequests requests(client, account);
        requests.SetAbortEvent(abortEvent);
        auto query = std::make_shared<GroupQuery>(requests.QueryGroups());
        return [this, account, query, done] {
            // The list is another account's now.
            if (account != m_account) return;
            m_groups.Append(std::move(query->groups));
            if (done) done(query->answered || query->answeredWithoutList);
        };
    });
    return true;
}

bool KNMainDialog::DeleteGroup(const CString& groupId, GroupChangeDone done) {
    return DeleteGroupOnService(groupId, std::move(done));
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
