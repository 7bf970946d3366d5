// Menus: owner-drawn items measured and drawn by the CMenu that holds them.
#include <gtest/gtest.h>

#include <afx/afxwin.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "AfxTestSupport.h"
#include "afx_test_ids.h"

namespace {
class COwnerDrawnMenu : public CMenu {
public:
    std::vector<UINT> measured;
    std::vector<UINT> drawn;

    // Makes every item of the first pop-up owner-drawn under its own command ID, passing this menu
    // object as item data where text would go; separators report ID 0 and are skipped.
    void MakeOwnerDrawn() {
        CMenu* popup = GetSubMenu(0);
        for (UINT i = 0; i < popup->GetMenuItemCount(); ++i) {
            UINT id = popup->GetMenuItemID(static_cast<int>(i));
            if (id == 0) continue;  // separator
            popup->ModifyMenu(i, MF_BYPOSITION | MF_OWNERDRAW, id, reinterpret_cast<LPCSTR>(this));
        }
    }
    // Every item gets 150 by 20 pixels.
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        measured.push_back(mis->itemID);
        mis->itemWidth = 150;
        mis->itemHeight = 20;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(dis->itemID); }
};

// Says when its pop-up menu opens.
class COwnerWnd : public CWnd {
public:
    // Manual-reset and initially clear, so once the menu opens it stays signalled for the waiting
    // thread.
    HANDLE menuOpened = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~COwnerWnd() override { ::CloseHandle(menuOpened); }

protected:
    // Sent when the pop-up is about to show, so the keys sent after it reach a menu that is up.
    afx_msg void OnInitMenuPopup(CMenu*, UINT, BOOL) { ::SetEvent(menuOpened); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()
}  // namespace

TEST(Menu, OwnerDrawnItemsAreMeasuredAndDrawnByTheirMenuAndChosenByKeys) {
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "菜单", WS_POPUP | WS_VISIBLE, 0, 0,
                               200, 200, nullptr, nullptr));
    owner.SetForegroundWindow();
    COwnerDrawnMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
    menu.MakeOwnerDrawn();
    // The user goes down one item and presses Enter once the menu is up.
    std::thread user([&] {
        ::WaitForSingleObject(owner.menuOpened, 30000);
        AfxRunOnUiThread([&] {
            PostKey(owner.m_hWnd, VK_DOWN);
            PostKey(owner.m_hWnd, VK_RETURN);
        });
    });
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen ID instead of sending WM_COMMAND; its
    // modal loop runs on this thread, which is why the keys come from another one. One Down then
    // Enter is expected to choose the first item.
    BOOL chosen = menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, 30, 30, &owner);
    user.join();
    PumpPending();
    EXPECT_EQ(ID_POPUP_FIRST, chosen);
    // Both items must have been measured, but only the first is required to have been drawn.
    EXPECT_NE(menu.measured.end(), std::find(menu.measured.begin(), menu.measured.end(), ID_POPUP_FIRST));
    EXPECT_NE(menu.measured.end(), std::find(menu.measured.begin(), menu.measured.end(), ID_POPUP_SECOND));
    EXPECT_NE(menu.drawn.end(), std::find(menu.drawn.begin(), menu.drawn.end(), ID_POPUP_FIRST));
}

TEST(Menu, LoadedMenuIsTheObjectFoundForItsHandle) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
    // The loaded menu is found under its own handle, so the lookup gives this very object.
    EXPECT_EQ(&menu, CMenu::FromHandle(menu.m_hMenu));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(3u, popup->GetMenuItemCount());
    CString text;
    popup->GetMenuString(ID_POPUP_SECOND, text, MF_BYCOMMAND);
    EXPECT_STREQ("第二项", text);
    popup->CheckMenuItem(ID_POPUP_FIRST, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_TRUE(popup->GetMenuState(ID_POPUP_FIRST, MF_BYCOMMAND) & MF_CHECKED);
    // The sub-menu belongs to the loaded menu, which holds it.
    EXPECT_EQ(&menu, CMenu::FindOwnerDrawMenu(popup->m_hMenu));
    // Copied first so IsMenu can check the old handle after DestroyMenu.
    HMENU destroyed = menu.m_hMenu;
    menu.DestroyMenu();
    EXPECT_FALSE(::IsMenu(destroyed));
}
