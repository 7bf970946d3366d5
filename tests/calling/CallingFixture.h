// The real host window with its main window, dial pad and incoming-call
// window, logged in to the account service and SIP server stand-ins of the
// test run, driven by clicks and keys and read back through the probe, the
// stand-ins' logs and the history rows.
#pragma once

#include "../mainwindow/MainWindowTestSupport.h"
#include "../support/GbkText.h"
#include "../support/KNMainDialogProbe.h"
#include "../support/KNSearcherDialogProbe.h"
#include "../support/RecordingShell.h"
#include "../support/StandIns.h"
#include "../support/SwitchedConnectivity.h"

#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "host/CKestrinIMDlg.h"

#include <afx/IClock.h>
#include <afx/IConnectivity.h>
#include <afx/IShellLauncher.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

// The tests' program folder (skins, location database, their databases).
std::string ProgramFolder();
// The stand-ins of the CTest fixture, with the program's settings pointed at them.
StandIns& Services();

// A calendar that stands still; ticks go on as the system counts them.
class StoppedClock : public IClock {
public:
    explicit StoppedClock(__time64_t now) : now_(now) {}
    DWORD TickCount() override { return ::GetTickCount(); }
    __time64_t Now() override { return now_; }

private:
    __time64_t now_;
};

// One history row as the database holds it (texts as UTF-8).
struct HistoryRow {
    std::string phone;
    std::string name;
    std::string area;
    std::string calltime;
    std::string time;
    int type = -1;
};

class CallingTest : public testing::Test {
protected:
    static constexpr const char* kAccount = "13800138000";
    static constexpr const char* kPassword = "123456";

    void SetUp() override;
    void TearDown() override;

    // The host made and logged in; the main window shows its dial tab.
    void StartLoggedIn();
    // "sipvn.ini" of the program folder before the core reads it: the
    // loopback address and the DTMF method ("rfc4733" or "info").
    void WriteSipSettings(const std::string& dtmf);

    CKestrinIMDlg* Host() const { return host_.get(); }
    Kestrin::UI::Dialogs::KNMainDialog* Main() const { return host_->GetMainWindow(); }
    Kestrin::UI::Dialogs::CKeyBoard* Pad() const { return Inside(Main()).DialPad(); }
    Kestrin::UI::Dialogs::KNCallInComeDialog* Incoming() const { return Inside(Main()).IncomingCallWindow(); }
    HWND PadHwnd() const { return Pad()->GetSafeHwnd(); }
    HWND Edit() const;

    // The pad as the probe sees it.
    Json::Value PadState();
    std::string Panel(const char* name);
    bool Shown(const char* name);
    RECT PanelRect(const char* name);
    std::string PanelFont(const char* name);
    bool ButtonShown(int index);
    // Where a panel's text lands, as the pad draws it.
    RECT Inked(const char* name);
    // The pad's shown texts that lie over one another, over the rates link,
    // the delete, add or rating keys or the number box's frame, as
    // "a over b" lines; empty when none does.
    std::string OverlappingTexts();
    std::string State() { return Panel("stateLine"); }
    std::string NumberText();

    // A click in the middle of a key, as the user sees it.
    void ClickKey(int index);
    // Keys typed into the number box.
    void Type(const std::string& keys);
    void PressKey(UINT virtualKey);
    void SetCaret(int start, int end);
    // Number typed, then the free-call (6) or charged-call (13) key.
    void DialNumber(const std::string& number, int callKey);
    // A click on the hang-up key, which ends the call.
    void HangUp();
    bool WaitState(const std::string& text);
    bool WaitFor(const std::function<bool()>& done);

    // The SIP stand-in.
    void QueueOutcome(const std::string& outcome, const std::string& number, int ringMs);
    std::vector<Json::Value> SipLog(const std::string& kind);
    bool WaitSipLog(const std::string& kind, size_t count);
    // The id of the newest call of the stand-in to or from that number.
    std::string CallWith(const std::string& number);
    bool WaitCallState(const std::string& id, const std::string& state);
    void AnswerFarEnd(const std::string& id);
    void HangUpFarEnd(const std::string& id);
    // A call from the stand-in to the account; its id.
    std::string CallFrom(const std::string& caller);
    // A call from the stand-in, shown and ringing; its id.
    std::string Ring(const std::string& caller);
    // A click on one of the incoming-call window's buttons.
    void ClickIncoming(int slot);

    // The host's SIP timer stopped and started again: what the library
    // reports meanwhile waits, so a look between two reports can be read.
    void PauseSip();
    void ResumeSip();

    // The host's timers, ticked by hand where waiting proves nothing.
    void HostTick(UINT_PTR id, int times = 1);
    bool HostTimerRuns(UINT_PTR id);
    // The post-call countdown, stopped and ticked by hand: true when the pad
    // came back idle on the tick that found the countdown at 0 and not before.
    bool IdleOnTheLastCountdownTick();
    // A call answered by the far end, from an idle pad; its duration tick
    // stopped and ticked `seconds` times by hand.
    void ConnectCall(const std::string& number, int callKey, int seconds);

    // Name and area as UTF-8.
    void AddContact(const char* name, const char* phone, const char* area);
    std::vector<HistoryRow> Rows();
    std::vector<Json::Value> QualityReports();

    std::unique_ptr<CKestrinIMDlg> host_;
    RecordingShell shell_;
    SwitchedConnectivity network_;

private:
    std::unique_ptr<CScopedSeam<IShellLauncher>> shellSeam_;
    std::unique_ptr<CScopedSeam<IConnectivity>> networkSeam_;
};

CString Gbk(const std::string& utf8);
