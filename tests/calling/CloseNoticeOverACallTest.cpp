// The close notice answered after a call rang and was answered while it
// waited: the answer finds the call under way and is refused as a close
// pressed in a call is.
#include "CallingFixture.h"

#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "core/ConfigFile.h"

#include <commctrl.h>

namespace {

using Kestrin::UI::Dialogs::KNCallInComeDialog;
using Kestrin::UI::Dialogs::KNMainDialog;

// Control ids inside the close notice box; kToTray also identifies the box, since the script finds
// it as the shown window that has that child.
const int kToTray = 1078;    // 最小化到托盘区
const int kRemember = 1068;  // 记住选择，下次不再提醒

// Reads one key of the state_config section of config.ini through the scrambled reader; the test
// compares it with "" for each key the refused close must not write.
std::string Stored(const char* key) {
    char buffer[kConfigValueBufferSize] = {};
    return ReadConfigValueScrambled("state_config", key, buffer, "config.ini").GetString();
}

// WM_CLOSE messages a window got, passed on as they came.
class CloseCount {
public:
    // Hooks the window with subclass id 1 and itself as reference data, so the object must stay
    // alive until its destructor unhooks it, and copying is deleted for the same reason.
    explicit CloseCount(HWND window) : window_(window) {
        ::SetWindowSubclass(window_, &CloseCount::Count, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~CloseCount() {
        if (::IsWindow(window_)) ::RemoveWindowSubclass(window_, &CloseCount::Count, 1);
    }
    CloseCount(const CloseCount&) = delete;
    CloseCount& operator=(const CloseCount&) = delete;
    int Closes() const { return closes_; }

private:
    static LRESULT CALLBACK Count(HWND h, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
        // Only counts: every message still goes on to the window, so a count of zero means no
        // WM_CLOSE ever reached the host.
        if (message == WM_CLOSE) ++reinterpret_cast<CloseCount*>(data)->closes_;
        return ::DefSubclassProc(h, message, wParam, lParam);
    }
    HWND window_;
    int closes_ = 0;
};

struct AnswerCase {
    const char* name;
    bool askAgain;            // command 32812 before the press
    std::vector<int> clicks;  // in the box, after the call is answered
};

class CloseNoticeOverACall : public CallingTest, public testing::WithParamInterface<AnswerCase> {
protected:
    void SetUp() override {
        CallingTest::SetUp();
        StartLoggedIn();
    }
};

TEST_P(CloseNoticeOverACall, TheAnswerGivenInTheCallIsRefusedAndTheCallGoesOn) {
    const AnswerCase& c = GetParam();
    CloseCount hostCloses(Host()->GetSafeHwnd());
    if (c.askAgain) Main()->SendMessage(WM_COMMAND, 32812);
    std::string id;
    // The first step runs once the close notice is shown, so the call rings and is answered while
    // the box still waits; the later steps click the case's controls in the box, by id.
    std::vector<std::function<void(HWND)>> steps{[&](HWND) {
        // The box waits; a call rings and the subscriber answers it.
        id = Ring("13900139000");
        ClickIncoming(KNCallInComeDialog::AcceptSlot);
        EXPECT_TRUE(WaitFor([this] { return Main()->IsInCall(); })) << "the call was not connected";
    }};
    for (int control : c.clicks) {
        steps.push_back([control](HWND box) { ClickControl(::GetDlgItem(box, control)); });
    }
    ScriptedSteps script([] { return FindShownWindowWithChild(kToTray); }, steps);
    // The close button's centre, taken from the main window's snapshot, is clicked to open the
    // notice that the script then answers.
    const RECT close = RectOf(ControlOf(Snapshot(Main()->GetSafeHwnd()), "button", KNMainDialog::CloseButton));
    ClickAt(Main()->GetSafeHwnd(), (close.left + close.right) / 2, (close.top + close.bottom) / 2);
    ASSERT_TRUE(WaitFor([&] { return script.Done() && FindShownWindowWithChild(kToTray) == nullptr; }))
        << "the box was not answered";
    // Messages queued by the answer are handled before the checks read the result.
    PumpPending();

    EXPECT_EQ(0, hostCloses.Closes()) << "the program was ended in the call";
    EXPECT_TRUE(Main()->IsWindowVisible()) << "the window went in the call";
    EXPECT_TRUE(Host()->GetNoticeBox()->IsWindowVisible());
    EXPECT_EQ(u8"通话中无法关闭！", Utf8(Host()->GetNoticeBox()->GetLine(0)));
    // Not even the remembered tray choice may be stored.
    for (const char* key : {"Direct_Exit", "Save_Config", "appRun"}) {
        EXPECT_EQ("", Stored(key)) << key << " written";
    }
    EXPECT_EQ("1", Stored("LoginSuccessful"));
    EXPECT_TRUE(Main()->IsInCall());
    EXPECT_EQ(u8"通话中...", State());

    // The far end ends the call so the pad reaches its end state before teardown.
    HangUpFarEnd(id);
    ASSERT_TRUE(WaitState(u8"通话结束！"));
}

INSTANTIATE_TEST_SUITE_P(Table, CloseNoticeOverACall,
                         testing::Values(AnswerCase{"Quit", false, {IDOK}},
                                         AnswerCase{"TrayRemembered", false, {kToTray, kRemember, IDOK}},
                                         AnswerCase{"AskedAgainQuit", true, {IDOK}}),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

}  // namespace
