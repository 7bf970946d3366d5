/*
 * Searches chained message maps for commands. Derived classes return their own maps from
 * GetMessageMap, and each map links to its base map.
 */
#include <afx/CCmdTarget.h>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // This is the root map: it holds only the terminating entry with a null pfn and has no base,
    // so every search of the chain stops here.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
    // The search walks from the most derived map to the root, so an entry in a derived class wins
    // over one in its base.
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn != nullptr; ++e) {
            // Registered message numbers are read through the pointer at lookup time, because they
            // are only known once the program is running.
            UINT entryMessage = e->pnRegistered ? *e->pnRegistered : e->nMessage;
            // A message value of 0 never matches, even when a registered message has not been set
            // yet.
            if (entryMessage != message || entryMessage == 0) continue;
            if (e->nCode != code) continue;
            // The id range includes both ends: an entry for 100 through 105 matches id 103.
            if (id >= e->nID && id <= e->nLastID) return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, void*) {
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, static_cast<UINT>(code), id);
    if (e == nullptr) return FALSE;
    // When no call is passed in, one is built with the id in the low word and the code in the high
    // word, so id 1001 with code 0 gives wParam 1001.
    AFX_MSGCALL local{WM_COMMAND, MAKEWPARAM(id, code), 0, 0};
    AFX_MSGCALL& call = extra ? *static_cast<AFX_MSGCALL*>(extra) : local;
    // This returns FALSE when an _EX handler declines, so routing can go on to another target.
    return e->pfn(this, call) ? TRUE : FALSE;
}
