/*
 * Wraps an HMENU and registers each attached handle in a permanent handle map, so FromHandle and
 * the owner-draw lookups can get back from a handle to its wrapper. Attach adds the map entry and
 * Detach removes it. The create and load methods all go through Attach, and DestroyMenu detaches
 * before destroying. Most other members forward to the matching Win32 call on m_hMenu.
 * TrackPopupMenu records the owner and menu in the thread state while the modal tracking runs, and
 * FindOwnerDrawMenuForItem reads that record first to pick the registered menu tree that holds an
 * owner-drawn item.
 */
#include <afx/CMenu.h>

#include <afx/AfxState.h>
#include <afx/CBitmap.h>
#include <afx/CWinApp.h>
#include <afx/CWnd.h>

// Registers CMenu's run-time class with CObject as its base and a factory that creates an empty
// CMenu.
IMPLEMENT_DYNCREATE(CMenu, CObject)

using CMenuMap = CHandleMap<HMENU, CMenu>;

HMENU CMenu::GetSafeHmenu() const {
    // Reading this through a volatile pointer makes the null test really happen, so GetSafeHmenu
    // on a null CMenu pointer gives a null handle.
    const CMenu* volatile self = this;
    return self == nullptr ? nullptr : self->m_hMenu;
}
CMenu* CMenu::FromHandle(HMENU h) { return CMenuMap::FromHandle<CMenu>(h); }
BOOL CMenu::Attach(HMENU h) {
    // A null handle is refused, and so is a second handle while one is held. The handle is stored
    // only after the map accepts it, so a failed registration leaves the object unchanged.
    if (h == nullptr || m_hMenu != nullptr) return FALSE;
    if (!CMenuMap::AddPermanent(h, this)) return FALSE;
    m_hMenu = h;
    return TRUE;
}
// Returns the handle without destroying it. Afterwards m_hMenu is null, so the destructor's
// DestroyMenu does nothing to this menu.
HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    if (h != nullptr) CMenuMap::RemovePermanent(h, this);
    m_hMenu = nullptr;
    return h;
}
// These creators return Attach's result, so a failed Win32 call, which yields a null handle, gives
// FALSE.
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCEA(id)); }
// Menus load from the module that AfxGetResourceHandle returns, which need not be the executable.
BOOL CMenu::LoadMenu(LPCSTR name) { return Attach(::LoadMenuA(AfxGetResourceHandle(), name)); }
BOOL CMenu::LoadMenuIndirect(const void* menuTemplate) {
    return Attach(::LoadMenuIndirectA(static_cast<const MENUTEMPLATEA*>(menuTemplate)));
}
BOOL CMenu::DestroyMenu() {
    if (m_hMenu == nullptr) return FALSE;
    // Detach runs first, so the map entry is gone before the handle is destroyed and no lookup can
    // reach a wrapper for a dead menu.
    return ::DestroyMenu(Detach());
}

UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
UINT CMenu::GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
int CMenu::GetMenuString(UINT id, LPSTR text, int maxCount, UINT flags) const {
    return ::GetMenuStringA(m_hMenu, id, text, maxCount, flags);
}
int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const {
    // The length is asked for first with a null buffer, then the text is read into a buffer one
    // larger for the terminator. ReleaseBuffer with the copied count sets the string's length: a
    // 5-character item gets a 6-byte buffer and n is 5.
    int length = ::GetMenuStringA(m_hMenu, id, nullptr, 0, flags);
    char* buffer = text.GetBuffer(length + 1);
    int n = ::GetMenuStringA(m_hMenu, id, buffer, length + 1, flags);
    text.ReleaseBuffer(n);
    return n;
}
CMenu* CMenu::GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }
BOOL CMenu::GetMenuItemInfo(UINT item, LPMENUITEMINFOA info, BOOL byPos) {
    // cbSize is set here, so callers fill in only fMask and the fields they ask for.
    info->cbSize = sizeof(MENUITEMINFOA);
    return ::GetMenuItemInfoA(m_hMenu, item, byPos, info);
}
BOOL CMenu::SetMenuItemInfo(UINT item, LPMENUITEMINFOA info, BOOL byPos) {
    info->cbSize = sizeof(MENUITEMINFOA);
    return ::SetMenuItemInfoA(m_hMenu, item, byPos, info);
}
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR item) {
    return ::AppendMenuA(m_hMenu, flags, id, item);
}
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const CBitmap* bitmap) {
    // The bitmap's handle goes in the string slot, and MF_BITMAP is added so Windows reads that
    // slot as a bitmap.
    return ::AppendMenuA(m_hMenu, flags | MF_BITMAP, id,
                         reinterpret_cast<LPCSTR>(bitmap->GetSafeHandle()));
}
BOOL CMenu::InsertMenu(UINT pos, UINT flags, UINT_PTR id, LPCSTR item) {
    return ::InsertMenuA(m_hMenu, pos, flags, id, item);
}
BOOL CMenu::InsertMenu(UINT pos, UINT flags, UINT_PTR id, const CBitmap* bitmap) {
    return ::InsertMenuA(m_hMenu, pos, flags | MF_BITMAP, id,
                         reinterpret_cast<LPCSTR>(bitmap->GetSafeHandle()));
}
BOOL CMenu::ModifyMenu(UINT pos, UINT flags, UINT_PTR id, LPCSTR item) {
    return ::ModifyMenuA(m_hMenu, pos, flags, id, item);
}
BOOL CMenu::ModifyMenu(UINT pos, UINT flags, UINT_PTR id, const CBitmap* bitmap) {
    return ::ModifyMenuA(m_hMenu, pos, flags | MF_BITMAP, id,
                         reinterpret_cast<LPCSTR>(bitmap->GetSafeHandle()));
}
BOOL CMenu::RemoveMenu(UINT pos, UINT flags) { return ::RemoveMenu(m_hMenu, pos, flags); }
BOOL CMenu::DeleteMenu(UINT pos, UINT flags) { return ::DeleteMenu(m_hMenu, pos, flags); }
UINT CMenu::CheckMenuItem(UINT id, UINT check) {
    // The Win32 call returns the previous check state, or -1 for a missing item, which appears
    // here as 0xFFFFFFFF.
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, id, check));
}
UINT CMenu::EnableMenuItem(UINT id, UINT enable) {
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, id, enable));
}
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
    return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
}
BOOL CMenu::SetMenuItemBitmaps(UINT pos, UINT flags, const CBitmap* unchecked,
                               const CBitmap* checked) {
    return ::SetMenuItemBitmaps(m_hMenu, pos, flags,
                                static_cast<HBITMAP>(unchecked->GetSafeHandle()),
                                static_cast<HBITMAP>(checked->GetSafeHandle()));
}
BOOL CMenu::SetDefaultItem(UINT item, BOOL byPos) { return ::SetMenuDefaultItem(m_hMenu, item, byPos); }
// GetMenuDefaultItem takes byPos before flags, the reverse of this method's parameters.
UINT CMenu::GetDefaultItem(UINT flags, BOOL byPos) { return ::GetMenuDefaultItem(m_hMenu, byPos, flags); }

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
    // The previous tracking window and menu are saved and restored around the call. A popup
    // tracked while this one is open therefore leaves the outer record intact when it returns.
    AfxThreadState& state = AfxGetThreadState();
    HWND savedWindow = state.trackingWindow;
    HMENU savedMenu = state.trackingMenu;
    state.trackingWindow = owner->GetSafeHwnd();
    state.trackingMenu = m_hMenu;
    BOOL result = ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner->GetSafeHwnd(), rect);
    state.trackingWindow = savedWindow;
    state.trackingMenu = savedMenu;
    return result;
}

// These defaults do nothing: owner-drawn items are drawn and measured only by subclasses that
// override them.
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

namespace {
// Whether `target` is `menu` or one of its sub-menus, at any depth.
bool Holds(HMENU menu, HMENU target, int depth = 0) {
    // Identity is tested before the depth cap. Past depth 16, or on a handle that is no longer a
    // menu, the search stops, which bounds the walk on deep or looping trees.
    if (menu == target) return true;
    if (depth > 16 || !::IsMenu(menu)) return false;
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(menu, i);
        if (sub != nullptr && Holds(sub, target, depth + 1)) return true;
    }
    return false;
}

// Whether the menu's tree has an owner-drawn item with this command id.
bool HasOwnerDrawItem(HMENU menu, UINT itemId, int depth = 0) {
    // Items whose info cannot be read are skipped rather than ending the search. Only the type, id
    // and sub-menu fields are requested, which is all the test needs.
    if (depth > 16 || !::IsMenu(menu)) return false;
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        if (!::GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        // Both conditions must hold: an item with this id that is not owner-drawn does not count,
        // and neither does an owner-drawn item with another id.
        if ((info.fType & MFT_OWNERDRAW) && info.wID == itemId) return true;
        if (info.hSubMenu != nullptr && HasOwnerDrawItem(info.hSubMenu, itemId, depth + 1))
            return true;
    }
    return false;
}
}  // namespace

CMenu* CMenu::FindOwnerDrawMenu(HMENU h) {
    if (h == nullptr) return nullptr;
    // An exact registered handle wins. Otherwise the search takes any registered menu whose tree
    // contains h, so a sub-menu handle resolves to the wrapper of the menu it belongs to.
    if (CMenu* direct = CMenuMap::LookupPermanent(h)) return direct;
    return CMenuMap::FindPermanent([h](HMENU menu, CMenu*) { return Holds(menu, h); });
}

CMenu* CMenu::FindOwnerDrawMenuForItem(HWND owner, UINT itemId) {
    const AfxThreadState& state = AfxGetThreadState();
    // The shown menu is the popup being tracked on this thread, or else the owner's menu bar. When
    // two registered menus use the same owner-drawn command id, preferring the one that contains
    // the shown menu picks the menu actually on screen. Only when none matches does any registered
    // menu with that id qualify.
    HMENU shown = state.trackingMenu;
    if (shown == nullptr && owner != nullptr) shown = ::GetMenu(owner);
    if (shown != nullptr) {
        CMenu* holder = CMenuMap::FindPermanent([shown, itemId](HMENU menu, CMenu*) {
            return Holds(menu, shown) && HasOwnerDrawItem(menu, itemId);
        });
        if (holder != nullptr) return holder;
    }
    return CMenuMap::FindPermanent(
        [itemId](HMENU menu, CMenu*) { return HasOwnerDrawItem(menu, itemId); });
}
