// The incoming-call window: who calls, answering, declining by either
// button, a caller who gives up, and the call's history row.
#include "CallingFixture.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "Kestrin.UI.Controls/KNTabCtrl.h"

#include <regex>

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNCallInComeDialog;

// Drives the incoming-call window through the shared calling fixture. Each test logs in and rings
// the app with a number through Ring. It then acts on the window's buttons or the tray and checks
// the window's snapshot, the dial pad's panels and the history rows that Rows reads back. The
// Callers suite rings once per caller case and declines it. The Declines suite repeats one decline
// once per button, and two plain tests cover answering and a caller who cancels. kKeyWithSeconds
// is the pattern of a row's calltime key, down to the second.
const std::regex kKeyWithSeconds(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");

class IncomingCalls : public CallingTest {
protected:
    // The base fixture is set up first and StartLoggedIn runs after it, so every test starts
    // logged in before anything rings.
    void SetUp() override {
        CallingTest::SetUp();
        StartLoggedIn();
    }
    // The expected home of a number comes from the main dialog's own lookup in mobile.sqlite under
    // the app directory, converted to UTF-8. Tests compare against this result instead of a fixed
    // text.
    std::string Location(const std::string& number) {
        return Utf8(Main()->LookupNumberLocation(GetAppDirectory() + "mobile\\mobile.sqlite", number.c_str()));
    }
};

// One ring. name becomes the test-name suffix and the screenshot suffix. shown is the text
// expected both on the caller line and in the row's name.
struct CallerCase {
    const char* name;
    const char* caller;
    const char* contactName;  // a stored contact, or null
    const char* contactPhone;
    const char* shown;
    bool locationLookedUp;  // an unknown caller of digits
};

class Callers : public IncomingCalls, public testing::WithParamInterface<CallerCase> {};

TEST_P(Callers, ShowTheContactNameOrTheNumberAsItStands) {
    const CallerCase& c = GetParam();
    // A contact is stored only when a name is given. Its phone need not equal the caller: in the
    // wildcard case it ends in 1 while the caller ends in "_", so the contact must not match.
    if (c.contactName != nullptr) AddContact(c.contactName, c.contactPhone, u8"北京");
    Ring(c.caller);
    EXPECT_EQ(c.caller, Utf8(Incoming()->CallerNumber()));
    // The snapshot's "state" object holds the window's texts together with the rectangles where
    // they were actually drawn.
    const Json::Value window = Snapshot(Incoming()->GetSafeHwnd())["state"];
    EXPECT_EQ(c.shown, window["callerLine"].asString());
    EXPECT_EQ(u8"来电", window["callLabel"].asString());
    EXPECT_TRUE(Host()->IsFlashing());
    // The caller on one line over "来电", both on the window's middle,
    // between the title strip and the buttons.
    auto inked = [&](const char* line) {
        // RectOf reads a "rect" member, so each inked rectangle is wrapped under that key before
        // being read.
        Json::Value holder;
        holder["rect"] = window[line];
        return RectOf(holder);
    };
    const RECT caller = inked("callerLineInked");
    const RECT label = inked("callLabelInked");
    // Both inked lines must have their horizontal centre within 2 pixels of half the dialog's
    // width.
    const int middle = KNCallInComeDialog::kWidth / 2;
    EXPECT_NEAR(middle, (caller.left + caller.right) / 2, 2) << caller.left << ".." << caller.right;
    EXPECT_NEAR(middle, (label.left + label.right) / 2, 2) << label.left << ".." << label.right;
    // Equal heights mean the caller was not wrapped onto a second line, which a long number could
    // otherwise cause.
    EXPECT_EQ(caller.bottom - caller.top, label.bottom - label.top) << "the caller takes one line";
    EXPECT_LE(caller.bottom, label.top);
    EXPECT_GE(caller.top, 26);
    EXPECT_LE(label.bottom, 109);
    // The screenshot is named incoming-<case name>, one file per case.
    SaveShotIfAsked(Incoming()->GetSafeHwnd(), (std::string("incoming-") + c.name).c_str());

    // Declined: the row names the caller as the window did.
    ClickIncoming(KNCallInComeDialog::DeclineSlot);
    // Declining must write exactly one row.
    const std::vector<HistoryRow> rows = Rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(c.caller, rows[0].phone);
    EXPECT_EQ(c.shown, rows[0].name);
    // Type 2 is what a declined incoming call writes. An answered one writes 0, as checked further
    // down this file.
    EXPECT_EQ(2, rows[0].type);
    // Traced per case. For contact, the contact's phone equals the caller, so the area is the
    // stored one. For unknown there is no contact and locationLookedUp is true, so the lookup
    // result is expected. For wildcard the phones differ and no lookup is made, so the area is
    // empty.
    const std::string area = c.contactName != nullptr && std::string(c.contactPhone) == c.caller ? u8"北京"
                             : c.locationLookedUp                                               ? Location(c.caller)
                                                                                                : "";
    EXPECT_EQ(area, rows[0].area);
}

// Each instance is named by its case name, so names must be unique and valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    ByNumber, Callers,
    testing::Values(CallerCase{"contact", "13900139000", u8"张伟", "13900139000", u8"张伟", false},
                    CallerCase{"unknown", "13612340090", nullptr, nullptr, "13612340090", true},
                    // "_" matches any character in a LIKE pattern: no lookup.
                    CallerCase{"wildcard", "1380013800_", u8"某人", "13800138001", "1380013800_", false}),
    [](const testing::TestParamInfo<CallerCase>& info) { return std::string(info.param.name); });

TEST_F(IncomingCalls, AnsweringTalksOnTheDialTabAndTheFarEndEndsIt) {
    AddContact(u8"张伟", "13900139000", u8"北京");
    // The contact tab is selected and the main window hidden first, so that answering can be seen
    // switching to the dial tab and showing the window.
    Inside(Main()).TabBar()->SelectItem(Kestrin::UI::Dialogs::KNMainDialog::ContactTab);
    Main()->ShowWindow(SW_HIDE);
    const std::string id = Ring("13900139000");
    SaveShotIfAsked(Incoming()->GetSafeHwnd(), "incoming-window");
    RECT window{};
    ::GetWindowRect(Incoming()->GetSafeHwnd(), &window);
    // The window is 300 by 150 and stays topmost above other windows.
    EXPECT_EQ(300, window.right - window.left);
    EXPECT_EQ(150, window.bottom - window.top);
    EXPECT_TRUE(::GetWindowLongA(Incoming()->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    ClickIncoming(KNCallInComeDialog::AcceptSlot);
    EXPECT_FALSE(Incoming()->IsWindowVisible());
    EXPECT_TRUE(Main()->IsWindowVisible());
    EXPECT_EQ(Kestrin::UI::Dialogs::KNMainDialog::DialTab, Main()->GetSelectedTab());
    EXPECT_EQ(u8"通话中...", State());
    EXPECT_EQ(u8"张伟", Panel("nameLine"));
    EXPECT_FALSE(Shown("locationLine"));
    EXPECT_TRUE(ButtonShown(CKeyBoard::HangUpKey));
    EXPECT_FALSE(ButtonShown(CKeyBoard::FreeCallKey));
    // incomingAccepted counts the calls answered from the window; one here.
    EXPECT_EQ(1, PadState()["incomingAccepted"].asInt());
    EXPECT_TRUE(HostTimerRuns(CKestrinIMDlg::kCallTimer));
    std::vector<HistoryRow> rows = Rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("13900139000", rows[0].phone);
    // An answered incoming call writes type 0, with the contact's name and stored area.
    EXPECT_EQ(0, rows[0].type);
    EXPECT_EQ(u8"张伟", rows[0].name);
    EXPECT_EQ(u8"北京", rows[0].area);
    // The row's key has seconds, and the pad keeps the same key for the call in progress.
    EXPECT_TRUE(std::regex_match(rows[0].calltime, kKeyWithSeconds)) << rows[0].calltime;
    EXPECT_EQ(rows[0].calltime, PadState()["callTimeKey"].asString());

    ASSERT_TRUE(WaitSipLog("answered", 1));
    // The answered entry carries the id that Ring returned for this call.
    EXPECT_EQ(id, SipLog("answered")[0]["call"].asString());
    ASSERT_TRUE(WaitFor([this] { return Main()->IsInCall(); })) << "connected";
    EXPECT_FALSE(Host()->IsFlashing());
    // With the timer killed, the length advances only by HostTick. Two ticks give the "00:00:02"
    // that the row holds at the end.
    Host()->KillTimer(CKestrinIMDlg::kCallTimer);
    HostTick(CKestrinIMDlg::kCallTimer, 2);
    HangUpFarEnd(id);
    ASSERT_TRUE(WaitState(u8"通话结束！"));
    EXPECT_FALSE(Main()->IsInCall());
    // An answered call that the far end ends still offers the rating.
    EXPECT_TRUE(PadState()["ratingOffered"].asBool());
    EXPECT_EQ("00:00:02", Rows().at(0).time);
}

// slot is the index of the window button that is clicked.
struct DeclineCase {
    const char* name;
    int slot;
};

class Declines : public IncomingCalls, public testing::WithParamInterface<DeclineCase> {};

TEST_P(Declines, ShowTheCallerWithItsHomeAndWriteOneMissedRow) {
    const std::string caller = "13612340091";
    const std::string id = Ring(caller);
    // What the window writes into the pad, before the library reports the end.
    PauseSip();
    // The library's reports stay held until ResumeSip below, so every check before it sees only
    // what the click itself did to the pad.
    ClickIncoming(GetParam().slot);
    EXPECT_FALSE(Incoming()->IsWindowVisible());
    EXPECT_FALSE(Host()->IsFlashing());
    EXPECT_TRUE(Main()->IsWindowVisible());
    EXPECT_EQ(Kestrin::UI::Dialogs::KNMainDialog::DialTab, Main()->GetSelectedTab());
    EXPECT_EQ(caller, Panel("nameLine"));
    // An unknown caller's home is shown with a label prefix ahead of the lookup result.
    EXPECT_EQ(u8"号码归属地：" + Location(caller), Panel("locationLine"));
    EXPECT_TRUE(Shown("locationLine"));
    const RECT at = PanelRect("locationLine");
    EXPECT_EQ(75, at.left);
    EXPECT_EQ(90, at.top);
    EXPECT_TRUE(Shown("durationLabel"));
    EXPECT_EQ(u8"通话时间", Panel("durationLabel"));
    EXPECT_FALSE(Shown("hintMobile"));
    EXPECT_TRUE(ButtonShown(CKeyBoard::FreeCallKey));
    EXPECT_FALSE(ButtonShown(CKeyBoard::HangUpKey));
    // The look: the caller and the state centred in the call's fonts, the
    // length beside its label, the home in the small font above the number
    // box, no rates link, nothing drawn over anything else.
    EXPECT_EQ(u8"拒绝接听！", State());
    // The name line uses the call font F4, and the location line uses F1.
    EXPECT_EQ("F4", PanelFont("nameLine"));
    EXPECT_EQ("F1", PanelFont("locationLine"));
    EXPECT_FALSE(Shown("ratesLink"));
    EXPECT_TRUE(Shown("durationLine"));
    EXPECT_EQ("00:00:00", Panel("durationLine"));
    CRect page;
    Pad()->GetClientRect(&page);
    // Both lines are centred within 2 pixels of half the pad's client width.
    for (const char* line : {"nameLine", "stateLine"}) {
        const RECT ink = Inked(line);
        EXPECT_NEAR(page.Width() / 2, (ink.left + ink.right) / 2, 2) << line;
    }
    const RECT label = Inked("durationLabel");
    const RECT duration = Inked("durationLine");
    // The label and the length share a top edge, with the label entirely to the left.
    EXPECT_EQ(label.top, duration.top);
    EXPECT_LT(label.right, duration.left);
    // An empty string means that no two drawn texts overlap.
    EXPECT_EQ("", OverlappingTexts());
    // Only the decline-button instance saves a shot, so a single file is written.
    if (GetParam().slot == KNCallInComeDialog::DeclineSlot) SaveShotIfAsked(Main()->GetSafeHwnd(), "dialpad-declined");
    ResumeSip();

    ASSERT_TRUE(WaitSipLog("call_end", 1));
    // 603 is SIP's Decline status. The title's close button ends the call the same way the decline
    // button does.
    EXPECT_EQ(603, SipLog("call_end")[0]["status"].asInt());
    std::vector<HistoryRow> rows = Rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(2, rows[0].type);
    EXPECT_EQ(Location(caller), rows[0].area);
    EXPECT_TRUE(std::regex_match(rows[0].calltime, kKeyWithSeconds)) << rows[0].calltime;

    // The tray's double-click brings back no window of a call that is gone.
    ::SendMessageA(Host()->GetSafeHwnd(), CKestrinIMDlg::kTrayMessage, 0, WM_LBUTTONDBLCLK);
    // PumpPending lets the tray message's handler run before visibility is checked.
    PumpPending();
    EXPECT_FALSE(Incoming()->IsWindowVisible());
    // Clicking either button of the hidden window after the call is gone must add no row.
    ClickIncoming(KNCallInComeDialog::AcceptSlot);
    ClickIncoming(KNCallInComeDialog::DeclineSlot);
    EXPECT_EQ(1u, Rows().size());
    EXPECT_TRUE(IdleOnTheLastCountdownTick());
}

// One run per way of refusing: the decline button and the title-bar close.
INSTANTIATE_TEST_SUITE_P(BothButtons, Declines,
                         testing::Values(DeclineCase{"decline_button", KNCallInComeDialog::DeclineSlot},
                                         DeclineCase{"title_close", KNCallInComeDialog::CloseSlot}),
                         [](const testing::TestParamInfo<DeclineCase>& info) { return std::string(info.param.name); });

TEST_F(IncomingCalls, ACallerWhoGivesUpLeavesAMissedCallAndNoRow) {
    const std::string id = Ring("13612340092");
    // The service is asked to cancel the ringing call by its id, and it must answer with 200.
    ASSERT_EQ(200, Services().Post("/sip/cancel", "{\"id\": \"" + id + "\"}"));
    // The state line reports one missed call.
    ASSERT_TRUE(WaitState(u8"您有1个未接电话"));
    EXPECT_FALSE(Incoming()->IsWindowVisible());
    // No call is offered any more, so the window has nothing left to answer.
    EXPECT_FALSE(Incoming()->IsCallOffered());
    EXPECT_FALSE(Host()->IsFlashing());
    EXPECT_EQ(Kestrin::UI::Dialogs::KNMainDialog::DialTab, Main()->GetSelectedTab());
    // A cancelled call leaves no history row.
    EXPECT_TRUE(Rows().empty());
    // Its buttons no longer answer anything.
    ::SendMessageA(Host()->GetSafeHwnd(), CKestrinIMDlg::kTrayMessage, 0, WM_LBUTTONDBLCLK);
    PumpPending();
    EXPECT_FALSE(Incoming()->IsWindowVisible());
    EXPECT_TRUE(Rows().empty());
}

}  // namespace
