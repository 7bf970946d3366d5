// Outside parties failing around a call or a login: the user is told, the
// program keeps running with its data, and works again when they return.
#include "CallStory.h"

#include "../support/TestPaths.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"

#include <fstream>
#include <iterator>

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Stand-ins of this test alone, so that they can be stopped under the
// program and started again on the same ports.
class OwnStandIns {
public:
    explicit OwnStandIns(UserHand& hand)
        : hand_(hand),
          dir_(test_paths::BuildDir() + "tests\\e2e\\outage-" + test_paths::ProcessTag() + "\\") {}
    ~OwnStandIns() {
        if (running_) Stop();
        hand_.Shell("rm -rf " + Quoted(UnixPathOf(dir_)));
    }

    // Every party on free ports, fresh from the fixture.
    bool Start() {
        return Run("start", "--account-port 0 --conference-port 0 --web-port 0 --web-https-port -1 --sip-port 0 "
                            "--control-port 0") &&
               Load();
    }
    bool Stop() { return Run("stop", ""); }
    // Back on the ports they had, with the state they kept.
    bool Restart() {
        const Json::Value& p = info_["parties"];
        return Run("start", "--keep-state --account-port " + std::to_string(p["account"]["port"].asInt()) +
                                " --conference-port " + std::to_string(p["conference"]["port"].asInt()) +
                                " --web-port " + std::to_string(p["web"]["http_port"].asInt()) +
                                " --web-https-port -1 --sip-port " + std::to_string(p["sip"]["port"].asInt()) +
                                " --control-port " + std::to_string(info_["control"]["port"].asInt())) &&
               Load();
    }
    std::unique_ptr<StandIns> Client() const { return std::make_unique<StandIns>(dir_ + "ready.json"); }

private:
    bool Run(const std::string& verb, const std::string& options) {
        const std::string services = UnixPathOf(test_paths::SourceDir() + "services\\");
        const std::string dir = UnixPathOf(dir_);
        const std::string log = Quoted(dir.substr(0, dir.size() - 1) + ".log");
        // Each step's times go into the log, so a slow or failed one can be told apart.
        const bool ok = hand_.Shell("(date '+%T.%N " + verb + "'; python3 " + Quoted(services + "standins.py") + " " +
                                    verb + " --run-dir " + Quoted(dir) + " " + options + "; rc=$?; date '+%T.%N rc='$rc; "
                                    "exit $rc) >> " + log + " 2>&1");
        // A start that timed out may still come up: the clean-up stops it all the same.
        if (verb == "start") {
            running_ = true;
        } else if (ok) {
            running_ = false;
        }
        return ok;
    }

public:
    // What the stand-ins printed, for a failure's message.
    std::string Log() const {
        std::ifstream in(dir_.substr(0, dir_.size() - 1) + ".log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    bool Load() {
        info_ = StandIns(dir_ + "ready.json").Info();
        return info_.isObject();
    }

    UserHand& hand_;
    std::string dir_;
    Json::Value info_;
    bool running_ = false;
};

class CallFaults : public CallStory {};

TEST_F(CallFaults, WithTheSipServerSilentTheLoginTimesOutAndWorksWhenItAnswers) {
    ASSERT_EQ(200, services_->Post("/sip/register_fault", std::string("{\"number\":\"") + kDemo + "\",\"never\":true}"));
    auto run = Start();
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kDemo, kDemoPassword));
    ASSERT_TRUE(WaitSipLog("register_held", 1)) << "the login's registration never reached the server";
    // The login gives up after its time-out and says so.
    HWND notice = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (notice = WindowShowing(*run, " 登录超时,请重新登录！")) != nullptr; }, 90000))
        << "no notice of the login's time-out";
    EXPECT_EQ(nullptr, run->FindWindowTitled("Vonari", true));
    ASSERT_TRUE(ClickCaptioned(notice, "button", "确定"));
    ASSERT_NE(nullptr, run->WaitForWindow("登录", true)) << "the login page is not back";

    // The server answers again: the same program logs in.
    ASSERT_EQ(200, services_->Post("/sip/register_fault", "{\"clear\":true}"));
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kDemo, kDemoPassword));
    HWND main = run->WaitForWindow("Vonari", true, 60000);
    ASSERT_NE(nullptr, main) << "no login once the server answered";
    EXPECT_TRUE(WaitUntil([&] { return Probe(main)["state"]["balance"].asString() == "12.50"; }));
    EXPECT_EQ(0, run->Close());
}

TEST_F(CallFaults, StandInsStoppedDuringACallEndItByItselfKeepTheDataAndCallsWorkWhenTheyReturn) {
    OwnStandIns own(hand_);
    ASSERT_TRUE(own.Start()) << "the test's own stand-ins did not start";
    services_ = own.Client();
    ASSERT_TRUE(services_->Ready());
    folder_ = std::make_unique<ProgramFolderCopy>(services_->ServiceIniLines());
    ASSERT_TRUE(folder_->Ok());
    // A short media time-out, so the silence is noticed soon.
    ASSERT_TRUE(::WritePrivateProfileStringA("sip", "media_timeout", "3", ProgramFile("sipvn.ini").c_str()));

    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    HWND pad = DialPad(main);
    ASSERT_NE(nullptr, pad);
    ASSERT_TRUE(WaitUntil([&] { return StoredContactCount() == 8; })) << "the contacts were not synced";

    // A number typed on the pad and called.
    const auto dial = [&](const std::string& number) {
        ASSERT_TRUE(ClickCaptioned(main, "tab", "拨号"));
        ASSERT_TRUE(TypeInto(::GetDlgItem(pad, CKeyBoard::IDC_NUMBER_BOX), number));
        ASSERT_TRUE(WaitUntil([&] { return Probe(pad)["state"]["numberText"].asString() == number; }))
            << "the box holds \"" << Probe(pad)["state"]["numberText"].asString() << "\"; " << KeyboardTarget();
        ASSERT_TRUE(ClickPadKey(pad, CKeyBoard::ChargedCallKey));
        ASSERT_TRUE(WaitPadState(pad, "通话中...")) << PadLine(pad, "stateLine");
    };
    ASSERT_NO_FATAL_FAILURE(dial("13612345678"));
    ASSERT_TRUE(WaitUntil([&] { return PadLine(pad, "durationLine") >= "00:00:01"; }));

    // Every party goes away mid-call: no BYE ever comes, and the silence
    // ends the call as the far end's hang-up would, with no hand on the pad.
    ASSERT_TRUE(own.Stop());
    ASSERT_TRUE(WaitPadState(pad, "通话结束！")) << PadLine(pad, "stateLine");
    const bool ratingOffered = Probe(pad)["state"]["ratingOffered"].asBool();
    ShootIfAsked("call-ended-by-silence", main);
    EXPECT_FALSE(Probe(main)["state"]["inCall"].asBool());
    EXPECT_EQ(-1, run->WaitForExit(0)) << "the program ended";
    std::vector<userPhoneRecord> rows;
    ASSERT_TRUE(WaitUntil([&] {
        rows = StoredCalls();
        return rows.size() == 1 && !rows[0].time.IsEmpty() && rows[0].time != "00:00:00";
    })) << "the call's row lost its length";
    // Ended as by the far end, so the rating is asked for; with the service
    // gone it is dropped, and the window still answers.
    EXPECT_TRUE(ratingOffered);
    if (Probe(pad)["state"]["ratingOffered"].asBool()) {
        ASSERT_TRUE(ClickPadKey(pad, CKeyBoard::RatingGood));
    }
    ASSERT_TRUE(Probe(main).isObject()) << "the main window does not answer";

    // They return: the next call goes through, and nothing stored was lost.
    ASSERT_TRUE(own.Restart()) << "the stand-ins did not come back on their ports:\n" << own.Log();
    ASSERT_NO_FATAL_FAILURE(dial("13612345679"));
    ASSERT_TRUE(WaitUntil([&] { return !CallWith("13612345679").empty(); }));
    ASSERT_EQ(200, services_->Post("/sip/hangup", "{\"id\":\"" + CallWith("13612345679") + "\"}"));
    ASSERT_TRUE(WaitPadState(pad, "通话结束！")) << PadLine(pad, "stateLine");
    EXPECT_TRUE(WaitUntil([&] { return StoredCalls().size() == 2; }));
    EXPECT_EQ(8u, StoredContactCount());
    EXPECT_EQ(0, run->Close());
}

}  // namespace
