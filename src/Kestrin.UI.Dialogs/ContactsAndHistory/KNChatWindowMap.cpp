/*
 * Keeps at most one chat window per number, in a map keyed by the number. Open raises a kept
 * window, or makes, records and shows a new one. Forget drops an entry by pointer. DestroyAll
 * empties the map before destroying the windows it held.
 */
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNChatWindowMap.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNChatDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

const char* const KNChatWindowMap::kChatPicture = "./Skins/Default/UserImage_Chat.gif";

KNChatWindowMap::~KNChatWindowMap() { DestroyAll(); }

KNChatDialog* KNChatWindowMap::Open(const CString& name, const CString& number, IKNChatHost* host) {
    if (KNChatDialog* kept = Find(number)) {
        // A minimised window is restored; any other window is just shown.
        kept->ShowWindow(kept->IsIconic() ? SW_RESTORE : SW_SHOW);
        kept->SetForegroundWindow();
        kept->SetActiveWindow();
        return kept;
    }
    KNChatDialog* window = KNChatDialog::Make(name, number, kChatPicture, kChatPicture, host);
    if (window == nullptr) {
        return nullptr;
    }
    // The entry is recorded only after Make succeeds, so a failed Make leaves no null entry
    // behind.
    m_windows[number] = window;
    window->ShowWindow(SW_SHOW);
    return window;
}

KNChatDialog* KNChatWindowMap::Find(const CString& number) const {
    const auto found = m_windows.find(number);
    return found != m_windows.end() ? found->second : nullptr;
}

void KNChatWindowMap::Forget(KNChatDialog* window) {
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->second == window) {
            m_windows.erase(it);
            return;
        }
    }
}

void KNChatWindowMap::DestroyAll() {
    std::map<CString, KNChatDialog*> windows;
    // The loop walks a local map, so nothing that changes m_windows while a window is destroyed
    // can invalidate it.
    windows.swap(m_windows);
    for (auto& entry : windows) {
        // Its host may be the one going away: it is told nothing more.
        entry.second->SetHost(nullptr);
        entry.second->DestroyWindow();
    }
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
