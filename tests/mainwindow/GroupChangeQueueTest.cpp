// The account's group-change queue against the account stand-in: a member
// save whose answer is lost and a rename made behind it. The rename carries
// the members the subscriber saved, stored or not, so it never undoes what
// the service took; after a refusal it carries what the service held. A
// change no thread could take is told as not sent, and the next one goes.
#include "HostedMainWindow.h"

#include "Kestrin.UI.Dialogs/MainWindow/GroupChangeQueue.h"
#include "core/KNAccountClient.h"
#include "core/ServiceSettings.h"

#include <afx/IThreadStarter.h>
#include <afx/afxwin.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Kestrin::UI::Dialogs::FriendGrop;
using Kestrin::UI::Dialogs::GroupChangeQueue;

const char kDemo[] = "13800138000";
const char kFamilyId[] = "6f1c2a10-2b7e-11ef-8a01-080027a1b2c3";  // 家人: 李娜, 王芳
const char kLi[] = "13612345678";
const char kWang[] = "13798765432";

class QueueWindow : public CWnd {
public:
    BOOL CreatePopup() {
        return CreateEx(0, AfxRegisterWndClass(0), "队列", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr);
    }
};

// No thread for anyone while it is installed.
class NoThreads : public IThreadStarter {
public:
    bool Start(std::thread&, std::function<void()>) override { return false; }
};

// A change's answer as the queue reports it.
struct Told {
    bool answered = false;
    bool stored = false;
};

class GroupChangeQueueTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Services().Ready()) << "the stand-ins of the test run are not there";
        Services().ResetState();
        Services().ClearFaults();
        ASSERT_TRUE(window_.CreatePopup());
        // The stand-ins' settings are in force once they are there; replies
        // slower than this are lost answers.
        client_ = KNAccountClient(ServiceSettings::Get());
        client_.SetTimeouts(10000, 3000);
        GroupChangeQueue::Reports reports;
        reports.unsure = [this] { ++unsure_; };
        reports.asked = [this] { return asked_; };
        queue_ = std::make_unique<GroupChangeQueue>(&window_, kDemo, std::move(reports));
        family_.group_id = kFamilyId;
        family_.group_name = "家人";
        family_.group_type = "private";
        for (const char* phone : {kLi, kWang}) {
            members_.push_back(std::make_unique<userPhone>(phone == kLi ? "李娜" : "王芳", phone));
            family_.members.push_back(members_.back().get());
        }
    }
    void TearDown() override {
        queue_.reset();
        window_.DestroyWindow();
        Services().ClearFaults();
    }
    GroupChangeQueue::Done Tell(Told* told) {
        return [told](bool stored, const CString&) {
            told->answered = true;
            told->stored = stored;
        };
    }
    static Json::Value ServiceFamily() {
        const Json::Value state = Services().GetJson(std::string("/state/account?number=") + kDemo);
        for (const Json::Value& g : state["groups"]) {
            if (g["group_id"].asString() == kFamilyId) return g;
        }
        return Json::Value();
    }
    static std::vector<std::string> Phones(const Json::Value& group) {
        std::vector<std::string> phones;
        for (const Json::Value& m : group["member"]) phones.push_back(m["phone"].asString());
        return phones;
    }

    QueueWindow window_;
    KNAccountClient client_;
    std::unique_ptr<GroupChangeQueue> queue_;
    FriendGrop family_;
    std::vector<std::unique_ptr<userPhone>> members_;
    int unsure_ = 0;
    unsigned asked_ = 7;
};

TEST_F(GroupChangeQueueTest, ARenameBehindAMemberSaveWhoseAnswerWasLostKeepsTheMembersSaved) {
    struct Case {
        const char* name;
        const char* fault;  // the member save's answer
        std::vector<std::string> membersAfter;
        bool unsure;  // the groups are to be read again
    };
    const Case cases[] = {
        {"stored, the connection dropped", R"("mode":"close","process":true)", {kLi}, true},
        {"stored, a reply that is not JSON", R"("mode":"not_json","process":true)", {kLi}, true},
        {"stored, a reply past the time-out", R"("mode":"delay","delay":60)", {kLi}, true},
        {"not stored, the connection dropped", R"("mode":"close")", {kLi}, true},
        {"refused", u8R"("mode":"failure_text","text":"保存失败")", {kLi, kWang}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Services().ResetState();
        unsure_ = 0;
        ASSERT_TRUE(Services().AddFault(
            std::string(R"({"party":"account","path":"/Application/vonari/confgroup.jsp","operation":"update",)") +
            R"("times":1,)" + c.fault + "}"));
        // 王芳 removed, then the group renamed while that save is on its way.
        std::vector<userPhone*> li{family_.members[0]};
        Told save, rename;
        queue_->SaveMembers(client_, family_, li, 1, Tell(&save));
        queue_->Rename(client_, family_, "家里人", 1, Tell(&rename));
        ASSERT_TRUE(PumpUntil([&] { return rename.answered; }, 30000)) << "the rename was never answered";
        EXPECT_TRUE(save.answered);
        EXPECT_FALSE(save.stored);
        EXPECT_TRUE(rename.stored);
        const Json::Value family = ServiceFamily();
        EXPECT_EQ(u8"家里人", family["group_name"].asString());
        EXPECT_EQ(c.membersAfter, Phones(family));
        EXPECT_EQ(c.unsure ? 1 : 0, unsure_);
        // Until the groups are read again, a change made from the list as it
        // was still carries what the subscriber saved.
        Told again;
        queue_->Rename(client_, family_, "亲人", 1, Tell(&again));
        ASSERT_TRUE(PumpUntil([&] { return again.answered; }, 30000));
        EXPECT_EQ(c.membersAfter, Phones(ServiceFamily()));
        queue_->Reread(asked_ + 1);
        Services().ClearFaults();
    }
}

TEST_F(GroupChangeQueueTest, AChangeNoThreadTookIsToldAsNotSentAndTheNextOneGoesOut) {
    Told first, second;
    {
        NoThreads none;
        CScopedSeam<IThreadStarter> seam(&none);
        queue_->Rename(client_, family_, "亲人", 1, Tell(&first));
    }
    EXPECT_FALSE(first.answered) << "told before the call returned";
    ASSERT_TRUE(PumpUntil([&] { return first.answered; }, 10000)) << "the change that did not go out was never told";
    EXPECT_FALSE(first.stored);
    EXPECT_EQ(u8"家人", ServiceFamily()["group_name"].asString());
    queue_->Rename(client_, family_, "家里人", 1, Tell(&second));
    ASSERT_TRUE(PumpUntil([&] { return second.answered; }, 30000)) << "the line stopped behind it";
    EXPECT_TRUE(second.stored);
    EXPECT_EQ(u8"家里人", ServiceFamily()["group_name"].asString());
    EXPECT_EQ(0, queue_->Unanswered(1));
}

}  // namespace
