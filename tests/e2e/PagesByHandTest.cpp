// The contact and call-group pages under a real hand while the account
// service holds or twists its replies: the groups the login loaded show at
// once, a synchronisation says how it went, and a group name the account has
// already leaves the create box open with the name typed.
#include "CallStory.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"

namespace {

using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::KNGroupCallDialog;
using Kestrin::UI::Dialogs::KNSearcherDialog;

// The account-service path for group requests. GroupRequests counts requests here by operation,
// and the first test aims its held reply here.
const char kGroupPath[] = "/Application/vonari/confgroup.jsp";
// The path the synchronisation downloads from. The second test aims each fault here and counts its
// requests to see that a click asked for one.
const char kDownloadPath[] = "/Application/contact/download.do";

class PagesByHand : public CallStory {
protected:
    // Only records of kind 0 are kept, in snapshot order, so comparing with a vector checks the
    // order of the rows as well as their names.
    static std::vector<std::string> TreeNames(HWND tree) {
        std::vector<std::string> names;
        const Json::Value snapshot = Probe(tree);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0) names.push_back(r["name"].asString());
        }
        return names;
    }
    // Counts the account service's requests at kGroupPath whose JSON body has this oper_type.
    // Tests take a count before acting and compare after, so requests made earlier, such as at
    // login, cancel out.
    size_t GroupRequests(const std::string& operation) const {
        size_t count = 0;
        for (const Json::Value& r : services_->RequestsFor("account", kGroupPath)) {
            if (r["body_json"]["oper_type"].asString() == operation) ++count;
        }
        return count;
    }
    // The call-group page, once its tab was clicked by hand.
    HWND OpenGroupPage(HWND main) {
        // Failures are recorded without stopping, and nullptr is returned so the caller's ASSERT
        // ends the test.
        if (!ClickCaptioned(main, "tab", "群呼")) {
            ADD_FAILURE() << "no tab 群呼";
            return nullptr;
        }
        HWND page = nullptr;
        // The page is the child whose snapshot has busySign. It counts only once it is also
        // visible after the tab click.
        if (!WaitUntil([&] {
                page = ChildWhere(main, [](const Json::Value& s) { return s.isMember("busySign"); });
                return page != nullptr && ::IsWindowVisible(page);
            })) {
            ADD_FAILURE() << "no call-group page";
            return nullptr;
        }
        return page;
    }
    // The notice that shows the text, closed by hand once it was seen.
    bool SeeNotice(const ProgramRun& run, const char* text) {
        HWND notice = nullptr;
        // The assignment inside the wait keeps the found window for the click that follows.
        if (!WaitUntil([&] { return (notice = WindowShowing(run, text)) != nullptr; })) return false;
        // True only if the 确定 click lands and the notice then disappears.
        return ClickCaptioned(notice, "button", "确定") && WaitUntil([&] { return !::IsWindowVisible(notice); });
    }
};

TEST_F(PagesByHand, TheGroupsShowAtOnceAndANameTakenKeepsTheCreateBoxOpen) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    // The two groups must already be in the main window's state, since the held reload below must
    // not be what fills the tree.
    ASSERT_TRUE(WaitUntil([&] { return Probe(main)["state"]["groups"].size() == 2; })) << "the login loaded no groups";

    // The page's reload is held: the groups the login loaded show all the
    // same, with the busy sign beside the new-group button.
    ASSERT_TRUE(services_->AddFault(std::string("{\"party\":\"account\",\"mode\":\"delay\",\"delay\":300,\"path\":\"") +
                                    kGroupPath + "\",\"times\":1}"));
    // The count is taken after the fault is set and before the tab click, so the wait below sees
    // only the reload the page itself asks for.
    const size_t queries = GroupRequests("query");
    HWND page = OpenGroupPage(main);
    ASSERT_NE(nullptr, page);
    HWND tree = ::GetDlgItem(page, KNGroupCallDialog::IDC_GROUP_TREE);
    ASSERT_TRUE(WaitUntil([&] { return GroupRequests("query") > queries; })) << "no reload asked";
    const std::vector<std::string> loaded{Utf8("家人(3)"), Utf8("同事(4)")};
    // The tree must show the login's groups while that reload is still delayed by the one-time
    // fault.
    EXPECT_TRUE(WaitUntil([&] { return TreeNames(tree) == loaded; }, 10000)) << TreeNames(tree).size() << " rows";
    EXPECT_TRUE(Probe(page)["state"]["busySign"].asBool());
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(page, KNGroupCallDialog::IDC_BUSY_SIGN)));
    ShootIfAsked("group-page-reload-held", main);
    // Once the faults are cleared, the busy sign must go and the rows must stay exactly as they
    // were.
    ASSERT_TRUE(services_->ClearFaults("account"));
    EXPECT_TRUE(WaitUntil([&] { return !Probe(page)["state"]["busySign"].asBool(); }));
    EXPECT_EQ(loaded, TreeNames(tree));

    // A new group typed by hand, then the same name again.
    const auto createBox = [&] {
        // The create box is the window whose state has groupMode true.
        return WindowWhere(*run, [](const Json::Value& w) { return w["state"]["groupMode"].asBool(); });
    };
    // Types "abc" into the name field, then presses OK. This is true only if both steps succeed.
    const auto typeName = [&](HWND box) {
        return TypeInto(::GetDlgItem(box, KNSearcherDialog::IDC_NAME), "abc") &&
               ClickIndexed(box, "button", KNSearcherDialog::OkButton);
    };
    HWND box = nullptr;
    ASSERT_TRUE(ClickIndexed(page, "button", 0));
    ASSERT_TRUE(WaitUntil([&] { return (box = createBox()) != nullptr; })) << "no create box";
    ASSERT_TRUE(typeName(box));
    // The new group must come as the third row, "abc(1)". Each TreeNames call probes the tree
    // afresh.
    ASSERT_TRUE(WaitUntil([&] { return TreeNames(tree).size() == 3 && TreeNames(tree)[2] == "abc(1)"; }))
        << "the new group has no row";
    // The add count is taken only after the busy sign clears, so the first creation's request is
    // already in it.
    ASSERT_TRUE(WaitUntil([&] { return !Probe(page)["state"]["busySign"].asBool(); }));
    const size_t adds = GroupRequests("add");
    ASSERT_TRUE(ClickIndexed(page, "button", 0));
    ASSERT_TRUE(WaitUntil([&] { return (box = createBox()) != nullptr; })) << "no create box";
    ASSERT_TRUE(typeName(box));
    HWND notice = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (notice = WindowShowing(*run, "群组已存在")) != nullptr; }));
    ShootIfAsked("group-name-taken", main);
    EXPECT_TRUE(::IsWindowVisible(box)) << "the create box closed";
    // The buffer is zero-filled, and WM_GETTEXT is given its full size, terminator included.
    char typed[64] = {};
    // The field's own text: GetWindowText reads only a caption across processes.
    ::SendMessageA(::GetDlgItem(box, KNSearcherDialog::IDC_NAME), WM_GETTEXT, sizeof typed,
                   reinterpret_cast<LPARAM>(typed));
    EXPECT_EQ("abc", std::string(typed));
    // The second try must send no add request.
    EXPECT_EQ(adds, GroupRequests("add"));
    EXPECT_EQ(0, run->Close());
}

TEST_F(PagesByHand, ASynchronisationSaysWhetherItWent) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    ASSERT_TRUE(ClickCaptioned(main, "tab", "通讯录"));
    HWND page = nullptr;
    // The contact page is the child whose snapshot has callRequests. It is ready once it shows 8
    // contacts and the synchronisation run at login has ended.
    ASSERT_TRUE(WaitUntil([&] {
        page = ChildWhere(main, [](const Json::Value& s) { return s.isMember("callRequests"); });
        return page != nullptr && Probe(page)["state"]["contacts"].asInt() == 8 &&
               !Probe(page)["state"]["syncRunning"].asBool();
    })) << "the login's synchronisation did not end";

    struct Case {
        const char* name;
        const char* fault;  // none when null
        const char* notice;
    };
    const Case cases[] = {
        {"HTTP 500", "\"mode\":\"http500\"", "同步通讯录失败，请稍候再试！"},
        {"not JSON", "\"mode\":\"not_json\"", "同步通讯录失败，请稍候再试！"},
        {"answered", nullptr, "同步通讯录成功！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each fault applies once, so only the next download is twisted.
        if (c.fault != nullptr) {
            ASSERT_TRUE(services_->AddFault(std::string("{\"party\":\"account\",\"times\":1,\"path\":\"") +
                                            kDownloadPath + "\"," + c.fault + "}"));
        }
        // The download count is taken before the click, so the wait below sees this case's
        // request.
        const size_t downloads = services_->RequestsFor("account", kDownloadPath).size();
        // The sync button is clicked only while no synchronisation runs, so each case starts one
        // of its own.
        ASSERT_TRUE(WaitUntil([&] { return !Probe(page)["state"]["syncRunning"].asBool(); }));
        ASSERT_TRUE(ClickIndexed(page, "button", CContact::SyncButton));
        ASSERT_TRUE(WaitUntil([&] { return services_->RequestsFor("account", kDownloadPath).size() > downloads; }))
            << "no download asked";
        EXPECT_TRUE(SeeNotice(*run, c.notice)) << "no notice";
        // Whether the download fails or is answered, the page must still hold 8 contacts.
        EXPECT_EQ(8, Probe(page)["state"]["contacts"].asInt());
        // Faults are cleared after every case, even those that set none, so an unused fault cannot
        // reach the next case.
        ASSERT_TRUE(services_->ClearFaults("account"));
    }
    EXPECT_EQ(0, run->Close());
}

}  // namespace
