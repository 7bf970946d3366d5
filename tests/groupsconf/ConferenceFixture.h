// The conference window's tests' fixtures: the demo account's group 家人 open
// in the conference window, a conference started and followed through the
// probe, and opening a group again from the page with the account service's
// answers held.
#pragma once

#include "GroupsConfFixture.h"

#include <string>
#include <vector>

using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;

const char kDemo[] = "13800138000";
const char kDemoPassword[] = "123456";
const char kLi[] = "13612345678";    // 李娜
const char kWang[] = "13798765432";  // 王芳

class ConferenceWindowTest : public GroupsConfTest {
protected:
    // The demo account's group 家人 open in the conference window.
    void OpenFamily() {
        LogInAs(kDemo, kDemoPassword);
        PressGroupTab();
        ASSERT_TRUE(DoubleClickRow(PageTree(), Utf8("家人(3)")));
        ASSERT_TRUE(PumpUntil([this] { return Conference()->IsWindowVisible() != FALSE; }));
        PumpPending();
    }
    HWND Window() const { return Conference()->GetSafeHwnd(); }
    bool Running() { return Snapshot(Window())["state"]["running"].asBool(); }
    std::string StatusLine() {
        const Json::Value line = ControlOf(Snapshot(Window()), "panel", 0);
        return line["state"].asInt() == 0 ? line["caption"].asString() : std::string();
    }
    bool HasTimer(int id) {
        const Json::Value snapshot = Snapshot(Window());
        for (const Json::Value& t : snapshot["timers"]) {
            if (t["id"].asInt() == id) return true;
        }
        return false;
    }
    void Start() { ClickButton(Window(), KNCallFriendGroupDialog::StartButton); }
    // Started, and every leg talking.
    void StartAndTalk() {
        Start();
        ASSERT_TRUE(PumpUntil([this] { return Running(); }));
        for (const char* n : {kDemo, kLi, kWang}) ASSERT_TRUE(WaitForStatus(n, "talking")) << n;
    }
    int ConferenceNumber() {
        const Json::Value state = Services().GetJson("/conference/state");
        return state["conferences"].size() > 0 ? state["conferences"][0]["conf_number"].asInt() : 0;
    }
    void PushStatus(const std::string& text) {
        ASSERT_EQ(200, Services().Post("/conference/send", "{\"type\":9,\"conf_number\":" +
                                                               std::to_string(ConferenceNumber()) +
                                                               ",\"text\":\"" + text + "\"}"));
    }
    // Idle again: the end bar gone, the start bar back, every row "1".
    void ExpectIdle(size_t rows) {
        EXPECT_FALSE(Running());
        EXPECT_FALSE(HasTimer(KNCallFriendGroupDialog::StartTimer));
        const Json::Value snapshot = Snapshot(Window());
        EXPECT_LT(RectOf(ControlOf(snapshot, "button", KNCallFriendGroupDialog::StartButton)).left,
                  RectOf(ControlOf(snapshot, "button", KNCallFriendGroupDialog::StartButton)).right);
        const RECT end = RectOf(ControlOf(snapshot, "button", KNCallFriendGroupDialog::EndButton));
        EXPECT_EQ(end.left, end.right);
        const std::vector<TreeRow> all = Rows(MemberTree());
        EXPECT_EQ(rows, all.size());
        for (const TreeRow& r : all) EXPECT_EQ("1", r.status) << r.number;
    }
};

class ConferenceReopenTest : public ConferenceWindowTest {
protected:
    std::string FamilyRow() {
        for (const TreeRow& row : Rows(PageTree())) {
            if (row.name.rfind(Utf8("家人("), 0) == 0) return row.name;
        }
        return std::string();
    }
    void Reopen(const std::string& row) {
        ASSERT_TRUE(DoubleClickRow(PageTree(), row)) << row;
        ASSERT_TRUE(PumpUntil([this] { return Conference()->IsWindowVisible() != FALSE; }));
    }
    // The account service holds its answer to the next group request until released.
    void HoldNextGroupAnswer() {
        ASSERT_TRUE(Services().AddFault(
            "{\"party\":\"account\",\"path\":\"/Application/vonari/confgroup.jsp\",\"times\":1,"
            "\"mode\":\"delay\",\"delay\":60}"));
    }
    // The same, with a refusal for an answer: nothing of the request is stored.
    void HoldNextGroupRefusal() {
        ASSERT_TRUE(Services().AddFault(
            Utf8("{\"party\":\"account\",\"path\":\"/Application/vonari/confgroup.jsp\",\"times\":1,"
                 "\"mode\":\"failure_text\",\"text\":\"保存失败\",\"delay\":60}")));
    }
    void ReleaseHeldAnswer() { ASSERT_TRUE(Services().ClearFaults("account")); }
    std::vector<std::string> Numbers() {
        std::vector<std::string> numbers;
        for (const TreeRow& r : Rows(MemberTree())) numbers.push_back(r.number);
        return numbers;
    }
};
