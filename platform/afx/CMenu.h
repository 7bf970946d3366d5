// A menu owned by its wrapper (the destructor destroys it). A menu made
// owner-drawn measures and draws its items in MeasureItem and DrawItem: the
// owner window's default WM_MEASUREITEM and WM_DRAWITEM handling finds the
// CMenu object that holds the menu, also for its sub-menus.
#pragma once

#include <afx/AfxHandleMap.h>
#include <afx/CObject.h>
#include <afx/CString.h>

class CWnd;
class CBitmap;

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() : m_hMenu(nullptr) {}
    ~CMenu() override { DestroyMenu(); }

    HMENU m_hMenu;
    operator HMENU() const { return GetSafeHmenu(); }
    HMENU GetSafeHmenu() const;
    bool operator==(const CMenu& other) const { return other.m_hMenu == m_hMenu; }
    bool operator!=(const CMenu& other) const { return other.m_hMenu != m_hMenu; }

    static CMenu* FromHandle(HMENU h);
    BOOL Attach(HMENU h);
    HMENU Detach();
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT id);
    BOOL LoadMenu(LPCSTR name);
    BOOL LoadMenuIndirect(const void* menuTemplate);
    BOOL DestroyMenu();

    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int pos) const;
    UINT GetMenuState(UINT id, UINT flags) const;
    int GetMenuString(UINT id, LPSTR text, int maxCount, UINT flags) const;
    int GetMenuString(UINT id, CString& text, UINT flags) const;
    CMenu* GetSubMenu(int pos) const;
    BOOL GetMenuItemInfo(UINT item, LPMENUITEMINFOA info, BOOL byPos = FALSE);
    BOOL SetMenuItemInfo(UINT item, LPMENUITEMINFOA info, BOOL byPos = FALSE);
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR item = nullptr);
    BOOL AppendMenu(UINT flags, UINT_PTR id, const CBitmap* bitmap);
    BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCSTR item = nullptr);
    BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR id, const CBitmap* bitmap);
    BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCSTR item = nullptr);
    BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR id, const CBitmap* bitmap);
    BOOL RemoveMenu(UINT pos, UINT flags);
    BOOL DeleteMenu(UINT pos, UINT flags);
    UINT CheckMenuItem(UINT id, UINT check);
    UINT EnableMenuItem(UINT id, UINT enable);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
    BOOL SetMenuItemBitmaps(UINT pos, UINT flags, const CBitmap* unchecked, const CBitmap* checked);
    BOOL SetDefaultItem(UINT item, BOOL byPos = FALSE);
    UINT GetDefaultItem(UINT flags, BOOL byPos = FALSE);
    // With TPM_RETURNCMD the answer is the chosen command, 0 for none.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);

    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);

    // The CMenu object that holds this menu handle (itself or as a sub-menu).
    static CMenu* FindOwnerDrawMenu(HMENU h);
    // The CMenu object that holds the owner-drawn item being measured for the
    // owner window, preferring the pop-up menu being shown.
    static CMenu* FindOwnerDrawMenuForItem(HWND owner, UINT itemId);

    void AfxSetTempHandle(HMENU h) { m_hMenu = h; }
    void AfxClearTempHandle() { m_hMenu = nullptr; }
};
