// After a session of calls and a conference window put away and closed, the
// pop-ups opened from the main window stay in front of it at a click on its
// contact list: the page inside the main window takes that press, and Wine
// raises the main window at it all the same.
#include "PopupStory.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"

#include <functional>
#include <vector>

namespace {

using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;
using Kestrin::UI::Dialogs::KNCallInComeDialog;

const char kAccount[] = "13900139000";
const char kPassword[] = "654321";
const char kGroupRow[] = "好友(2)";
const int kGroupPageTree = 1094;

class PopupsAfterASessionHand : public PopupStory {
protected:
    // A call the stand-in places to the account, once its window rings.
    HWND Ring(const ProgramRun& run, const std::string& caller, std::string* id) {
        *id = CallFrom(caller, kAccount);
        HWND window = nullptr;
        WaitUntil([&] { return (window = IncomingWindow(run)) != nullptr; });
        return window;
    }

    // The group opened by a double click on its row of the 群呼 page.
    HWND OpenGroup(const ProgramRun& run, HWND main) {
        if (!ClickCaptioned(main, "tab", "群呼")) return nullptr;
        HWND tree = nullptr;
        if (!WaitUntil([&] {
                return (tree = FoundIn(Probe(main), [](const Json::Value& w) {
                            return w["id"].asInt() == kGroupPageTree && w["visible"].asBool();
                        })) != nullptr;
            })) {
            return nullptr;
        }
        POINT row{};
        if (!RowOf(tree, kGroupRow, &row) || !ClickOn(tree, row, true)) return nullptr;
        HWND window = nullptr;
        WaitUntil([&] {
            window = WindowWhere(run, [](const Json::Value& w) {
                return HasChildId(w, KNCallFriendGroupDialog::IDC_MEMBER_TREE);
            });
            return window != nullptr && ::IsWindowVisible(window);
        });
        return window;
    }

    // A point of the contact list that no window covers.
    static bool FreePointOf(HWND list, POINT* at) {
        RECT r{};
        ::GetWindowRect(list, &r);
        for (int y = r.bottom - 5; y > r.top; y -= 10) {
            for (int x = r.left + 5; x < r.right; x += 10) {
                if (::WindowFromPoint(POINT{x, y}) == list) {
                    *at = POINT{x, y};
                    return true;
                }
            }
        }
        return false;
    }

    // The top-level window that shows at the pop-up's middle.
    static HWND ShownAtMiddleOf(HWND popup) {
        RECT r{};
        ::GetWindowRect(popup, &r);
        return ::GetAncestor(::WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), GA_ROOT);
    }
};

TEST_F(PopupsAfterASessionHand, ThePopupsStayInFrontOfTheMainWindowAtAClickOnTheContactList) {
    auto run = Start();
    HWND main = LogInToMain(*run, kAccount, kPassword);
    ASSERT_NE(nullptr, main);
    ASSERT_NO_FATAL_FAILURE(CloseAdvertWhenShown(*run));
    ASSERT_TRUE(MoveTo(main, 300, 150));
    HWND pad = DialPad(main);
    ASSERT_NE(nullptr, pad);
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kAccount); }));

    // A call answered; 更改账号 refused while it lasts.
    std::string id;
    HWND incoming = Ring(*run, "13800138000", &id);
    ASSERT_NE(nullptr, incoming) << "no incoming-call window";
    ASSERT_TRUE(ClickIndexed(incoming, "button", KNCallInComeDialog::AcceptButton));
    ASSERT_TRUE(WaitPadState(pad, "通话中...")) << PadLine(pad, "stateLine");
    ASSERT_TRUE(PickSettingsItem(*run, main, 1));  // 更改账号
    ASSERT_TRUE(WaitUntil([&] { return WindowShowing(*run, "通话中无法更改用户！") != nullptr; })) << "no refusal";
    ASSERT_EQ(200, services_->Post("/sip/hangup", "{\"id\":\"" + id + "\"}"));
    ASSERT_TRUE(WaitPadState(pad, "通话结束！")) << PadLine(pad, "stateLine");
    // A call declined.
    incoming = Ring(*run, "13612340091", &id);
    ASSERT_NE(nullptr, incoming) << "no second incoming-call window";
    ASSERT_TRUE(ClickIndexed(incoming, "button", KNCallInComeDialog::DeclineButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(incoming); }));
    // The group's conference window put away with –, opened again and closed.
    HWND conference = OpenGroup(*run, main);
    ASSERT_NE(nullptr, conference) << "no conference window";
    ASSERT_TRUE(ClickIndexed(conference, "button", KNCallFriendGroupDialog::HideButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(conference); }));
    ASSERT_EQ(conference, OpenGroup(*run, main)) << "the conference window did not come again";
    ASSERT_TRUE(ClickIndexed(conference, "button", KNCallFriendGroupDialog::CloseButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(conference); }));

    // 添加 on the contact page, 设置 and 更改账号, open together.
    struct Popup {
        const char* name;
        std::function<HWND()> open;
    };
    const std::vector<Popup> table = {
        {"添加联系人", [&] { return OpenEditor(*run, main); }},
        {"设置",
         [&] {
             HWND found = nullptr;
             if (PickSettingsItem(*run, main, 5)) {
                 WaitUntil([&] {
                     return (found = WindowWhere(*run, [](const Json::Value& s) {
                                 return s["state"].isMember("upgradePage");
                             })) != nullptr;
                 });
             }
             return found;
         }},
        {"更改账号",
         [&] {
             HWND found = nullptr;
             if (PickSettingsItem(*run, main, 1)) {
                 WaitUntil([&] { return (found = WindowShowing(*run, "您确定要退出，更换其他用户登录吗？")) != nullptr; });
             }
             return found;
         }},
    };
    std::vector<std::pair<const char*, HWND>> popups;
    for (const Popup& p : table) {
        HWND window = p.open();
        ASSERT_NE(nullptr, window) << Utf8(p.name) << " did not open";
        popups.emplace_back(p.name, window);
    }

    HWND page = ContactPage(main);
    ASSERT_NE(nullptr, page);
    HWND list = ::GetDlgItem(page, CContact::IDC_TREE);
    POINT at{};
    ASSERT_TRUE(FreePointOf(list, &at)) << "the pop-ups cover the whole contact list";
    ASSERT_TRUE(ClickOn(list, at));
    // The list takes the keyboard at the press: the program has seen it.
    ASSERT_TRUE(WaitUntil([&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return ::GetGUIThreadInfo(::GetWindowThreadProcessId(list, nullptr), &info) && info.hwndFocus == list;
    })) << KeyboardTarget();
    for (const auto& p : popups) {
        SCOPED_TRACE(Utf8(p.first));
        std::string behind;
        EXPECT_TRUE(WaitUntil(
            [&] { return ::IsWindowVisible(p.second) && (behind = BehindOf(p.second, main)).empty(); }, 10000))
            << "behind the main window" << behind << (::IsWindowVisible(p.second) ? "" : " (hidden)") << ";"
            << Stacking(main);
        // It, or another pop-up over it; never the main window.
        EXPECT_NE(main, ShownAtMiddleOf(p.second)) << "the main window shows at its middle";
    }
    ASSERT_TRUE(ClickCaptioned(popups.back().second, "button", "取消"));
    EXPECT_EQ(0, run->Close());
}

}  // namespace
