// The chat window as the main window opens it: sending by button and by the
// send keys, the shared send mode and its menu, the splitter, maximise and
// restore, the placeholder buttons, emoticons, fonts, and its end.
#include "AuxTestSupport.h"
#include "ChatTestSupport.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUserFaceDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUserInfoLookerDialog.h"

#include <afx/CTime.h>
#include <afx/IClock.h>

#include <gtest/gtest.h>

using Kestrin::UI::Dialogs::KNChatDialog;
using Kestrin::UI::Dialogs::KNUserInfoLookerDialog;

namespace {

// Walks this thread's top-level windows and returns the first one whose permanent framework object
// is a KNUserFaceDialog. Windows that have no permanent object, such as system dialogs, give null
// from FromHandlePermanent and fail the cast. It serves as the `find` of WhenOpens, so that the
// modal picker is acted on from inside its own loop.
HWND FindPicker() {
    for (HWND h : ThreadWindows()) {
        if (dynamic_cast<Kestrin::UI::Dialogs::KNUserFaceDialog*>(CWnd::FromHandlePermanent(h)) != nullptr) return h;
    }
    return nullptr;
}

// Stands in for the clock through CScopedSeam so that message headers carry a known time. Now
// answers the fixed moment it was built with, and TickCount always answers 1000.
class FixedClock : public IClock {
public:
    explicit FixedClock(__time64_t now) : now_(now) {}
    DWORD TickCount() override { return 1000; }
    __time64_t Now() override { return now_; }

private:
    __time64_t now_;
};

// Each test starts with one chat window for 小明, opened through the host's map as the main window
// opens it. TearDown destroys every window still in the map and any profile windows the test
// opened, then pumps, so that no queued message reaches the next test.
class ChatDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        chat = host.windows.Open("小明", "13800000002", &host);
        ASSERT_NE(nullptr, chat);
        h = chat->GetSafeHwnd();
        // SWP_NOSIZE keeps the size the window opened with. The tests compare against 540 x 492
        // and against offsets from it.
        chat->SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        PumpPending();
    }
    void TearDown() override {
        host.windows.DestroyAll();
        CloseProfileWindows();
        PumpPending();
    }

    HWND Input() { return chat->GetInputBox().GetSafeHwnd(); }
    HWND History() { return chat->GetHistoryBox().GetSafeHwnd(); }
    std::string InputText() { return TextOf(Input()); }
    std::string HistoryText() { return TextOf(History()); }
    // Sets the input's text directly, without key messages, then clears the selection so that a
    // posted Enter or an insertion does not replace what was typed.
    void Type(const char* text) {
        ::SetWindowTextA(Input(), text);
        chat->GetInputBox().SetSel(-1, -1);
    }
    // A button's or icon button's centre from the probe.
    POINT Centre(const char* kind, int index) {
        // The probe's rect reads left, top, right, bottom. For example, [10, 20, 30, 40] gives the
        // point (20, 30).
        const Json::Value c = ProbeControl(Probe(h), kind, index);
        const Json::Value& r = c["rect"];
        return POINT{(r[0].asInt() + r[2].asInt()) / 2, (r[1].asInt() + r[3].asInt()) / 2};
    }
    void ClickButton(int index) {
        const POINT p = Centre("button", index);
        PostClick(h, p.x, p.y);
    }
    void PressIconButton(int index) {
        const POINT p = Centre("iconbutton", index);
        PostClick(h, p.x, p.y);
    }

    ChatHost host;
    KNChatDialog* chat = nullptr;
    HWND h = nullptr;
};

std::string Header(const char* name, const char* time) { return std::string(name) + "  " + time + "\r\n"; }

// A rich edit's text in the program's code page with '*' for each picture
// object.
std::string WithPicturesMarked(CRichEditEx& box) {
    // Code page 1200 asks for UTF-16, and GTL_PRECISE asks for an exact character count. One more
    // character is kept for the terminator that EM_GETTEXTEX writes.
    GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT count = box.SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    std::wstring text(static_cast<size_t>(count > 0 ? count : 0) + 1, L'\0');
    GETTEXTEX request{static_cast<DWORD>(text.size() * sizeof(wchar_t)), GT_DEFAULT, 1200, nullptr, nullptr};
    const LRESULT got =
        box.SendMessage(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(&text[0]));
    // Trims the buffer to the count EM_GETTEXTEX returned. A zero or negative count leaves an
    // empty string.
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    IRichEditOle* ole = box.GetIRichEditOle();
    if (ole != nullptr) {
        // Each embedded object holds one character position, its cp, in the text. That character
        // is overwritten with '*', so a history holding "看", a picture and "好" reads "看*好". A cp
        // outside the text is skipped.
        for (LONG i = 0; i < ole->GetObjectCount(); ++i) {
            REOBJECT reo{};
            reo.cbStruct = sizeof reo;
            if (SUCCEEDED(ole->GetObject(i, &reo, REO_GETOBJ_NO_INTERFACES)) && reo.cp >= 0 &&
                reo.cp < static_cast<LONG>(text.size())) {
                text[static_cast<size_t>(reo.cp)] = L'*';
            }
        }
        // GetIRichEditOle hands out a reference, which is released here.
        ole->Release();
    }
    // GBK takes at most two bytes per UTF-16 unit, so twice the length plus one is enough room.
    // The string is then cut to the byte count the conversion returns, and a failed conversion
    // returns 0 and leaves it empty.
    std::string gbk(text.size() * 2 + 1, '\0');
    gbk.resize(static_cast<size_t>(::WideCharToMultiByte(936, 0, text.c_str(), static_cast<int>(text.size()),
                                                          &gbk[0], static_cast<int>(gbk.size()), nullptr, nullptr)));
    return gbk;
}

}  // namespace

TEST_F(ChatDialogTest, OpensAsTheMainWindowMakesIt) {
    EXPECT_TRUE(chat->IsWindowVisible());
    RECT r{};
    ::GetWindowRect(h, &r);
    // 540 x 492 is the size the window opens with. Later tests derive the layout from these two
    // numbers.
    EXPECT_EQ(540, r.right - r.left);
    EXPECT_EQ(492, r.bottom - r.top);
    EXPECT_EQ("小明(13800000002)", TextOf(h));
    const Json::Value probe = Probe(h);
    EXPECT_EQ(Utf8("小明(13800000002)"), ProbeControl(probe, "link", 0)["caption"].asString());
    EXPECT_EQ(Utf8("我爱,中国人民共和国"), ProbeControl(probe, "panel", 0)["caption"].asString());
    EXPECT_EQ(Utf8("发送"), ProbeControl(probe, "button", KNChatDialog::SendButton)["caption"].asString());
    EXPECT_EQ(Utf8("关闭"), ProbeControl(probe, "button", KNChatDialog::CloseTextButton)["caption"].asString());
    // Restore is hidden until the window is maximised.
    const Json::Value restore = ProbeControl(probe, "button", KNChatDialog::RestoreButton)["rect"];
    // A hidden button is probed with zero width, so its left and right edges are equal.
    EXPECT_EQ(restore[0].asInt(), restore[2].asInt());
    // History above, input below, 30 pixels of toolbar between them.
    const CRect history = chat->GetHistoryRect();
    const CRect input = chat->GetInputRect();
    // Only the left, top and right edges are fixed here; the bottom is history.bottom itself. The
    // right edge sits 160 pixels in from the window's width.
    EXPECT_EQ(CRect(10, 91, 540 - 160, history.bottom), history);
    EXPECT_EQ(history.bottom + 30, input.top);
    // The input ends 48 pixels above the window's bottom. The toolbar icons sit 3 pixels below the
    // history's bottom.
    EXPECT_EQ(492 - 48, input.bottom);
    EXPECT_EQ(history.bottom + 3, ProbeControl(probe, "iconbutton", KNChatDialog::FaceButton)["rect"][1].asInt());
    // The history takes nothing typed.
    EXPECT_TRUE(::GetWindowLongA(History(), GWL_STYLE) & ES_READONLY);
}

TEST_F(ChatDialogTest, SendCopiesTheInputUnderAHeaderWithTheContactAndTheTime) {
    // With the clock fixed, every header this test expects reads 10:20:30. The header names the
    // contact, not the user.
    FixedClock clock(CTime(2024, 5, 6, 10, 20, 30).GetTime());
    CScopedSeam<IClock> seam(&clock);
    Type("你好");
    ClickButton(KNChatDialog::SendButton);
    EXPECT_EQ(Header("小明", "10:20:30") + "你好\r\n", HistoryText());
    EXPECT_EQ("", InputText());
    // After a send the input is empty and has the focus back.
    EXPECT_EQ(Input(), ::GetFocus());
    // An empty input still sends a header and an empty line.
    ClickButton(KNChatDialog::SendButton);
    EXPECT_EQ(Header("小明", "10:20:30") + "你好\r\n" + Header("小明", "10:20:30") + "\r\n", HistoryText());
}

// The table reads as follows. In mode 0, plain Enter in the input sends. In mode 1, plain Enter in
// the input only breaks the line, while Ctrl+Enter sends from the input or from the history. Any
// other key in the history does nothing. The window stays open in every case.
TEST_F(ChatDialogTest, TheSendKeysFollowTheSendMode) {
    FixedClock clock(CTime(2024, 5, 6, 8, 9, 7).GetTime());
    CScopedSeam<IClock> seam(&clock);
    enum Focus { InInput, InHistory };
    enum Outcome { Sends, NewLine, Nothing };
    const struct {
        int mode;
        bool ctrl;
        Focus focus;
        Outcome outcome;
    } cases[] = {
        {0, false, InInput, Sends},   {0, false, InHistory, Nothing}, {0, true, InHistory, Nothing},
        {1, false, InInput, NewLine}, {1, false, InHistory, Nothing}, {1, true, InInput, Sends},
        {1, true, InHistory, Sends},
    };
    for (const auto& c : cases) {
        const std::string what = "mode " + std::to_string(c.mode) + (c.ctrl ? " ctrl" : "") +
                                 (c.focus == InInput ? " input" : " history");
        // Each case clears the history and sets the shared mode on the host directly, so no case
        // depends on the one before it.
        chat->GetHistoryBox().ClearText();
        host.sendKey = c.mode;
        Type("在吗");
        const HWND target = c.focus == InInput ? Input() : History();
        ::SetFocus(target);
        PostKey(target, VK_RETURN, c.ctrl);
        EXPECT_TRUE(chat->IsWindowVisible()) << what;
        switch (c.outcome) {
        case Sends:
            EXPECT_EQ(Header("小明", "08:09:07") + "在吗\r\n", HistoryText()) << what;
            EXPECT_EQ("", InputText()) << what;
            break;
        case NewLine:
            EXPECT_EQ("", HistoryText()) << what;
            // The line break is looked for with find rather than by comparing the whole text, so
            // only "在吗" followed by '\r' has to be present.
            EXPECT_NE(std::string::npos, InputText().find("在吗\r")) << what << ": " << InputText();
            break;
        case Nothing:
            EXPECT_EQ("", HistoryText()) << what;
            EXPECT_EQ("在吗", InputText()) << what;
            break;
        }
    }
}

TEST_F(ChatDialogTest, CtrlEnterInEnterModeSendsNothing) {
    host.sendKey = 0;
    Type("在吗");
    ::SetFocus(Input());
    PostKey(Input(), VK_RETURN, true);
    EXPECT_EQ("", HistoryText());
    EXPECT_TRUE(chat->IsWindowVisible());
    // Checked with find, so whatever the key adds around the typed text does not matter; the point
    // is that nothing was sent.
    EXPECT_NE(std::string::npos, InputText().find("在吗"));
}

TEST_F(ChatDialogTest, TheSendModeIsSharedAndEachMenuKeepsItsMark) {
    KNChatDialog* other = host.windows.Open("小红", "13800000003", &host);
    ASSERT_NE(nullptr, other);
    // ChatHost starts with sendKey 1, so a new window marks the Ctrl+Enter item.
    EXPECT_TRUE(Probe(h)["state"]["menuCtrlEnterChecked"].asBool());
    // The user opens the send-mode menu and picks its first item.
    WhenOpens(FindPopupMenu, [](HWND menu) {
        ::PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 1);
        ::PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 1);
    });
    // The key handler was queued before the click. It runs inside the menu's loop, where Down then
    // Return picks the first item, the Enter mode, and the click returns after the menu closes.
    ClickButton(KNChatDialog::SendModeButton);
    PumpPending();
    EXPECT_EQ(0, host.sendKey);
    const Json::Value mine = Probe(h);
    EXPECT_TRUE(mine["state"]["menuEnterChecked"].asBool());
    EXPECT_FALSE(mine["state"]["menuCtrlEnterChecked"].asBool());
    EXPECT_EQ(0, mine["state"]["sendMode"].asInt());
    // The other window sends on Enter now, and its menu kept its mark.
    const Json::Value theirs = Probe(other->GetSafeHwnd());
    EXPECT_EQ(0, theirs["state"]["sendMode"].asInt());
    EXPECT_TRUE(theirs["state"]["menuCtrlEnterChecked"].asBool());
    ::SetWindowTextA(other->GetInputBox().GetSafeHwnd(), "hi");
    ::SetFocus(other->GetInputBox().GetSafeHwnd());
    PostKey(other->GetInputBox().GetSafeHwnd(), VK_RETURN);
    // Plain Enter in the other window sent, since its history now holds a header for 小红.
    EXPECT_NE(std::string::npos, TextOf(other->GetHistoryBox().GetSafeHwnd()).find("小红  "));

    // "自动回复" changes nothing; Ctrl+Enter comes back through the menu.
    chat->SendMessage(WM_COMMAND, KNChatDialog::ID_AUTO_REPLY, 0);
    EXPECT_EQ(0, host.sendKey);
    other->SendMessage(WM_COMMAND, KNChatDialog::ID_SEND_BY_CTRL_ENTER, 0);
    EXPECT_EQ(1, host.sendKey);
    EXPECT_TRUE(Probe(other->GetSafeHwnd())["state"]["menuCtrlEnterChecked"].asBool());
    EXPECT_TRUE(Probe(h)["state"]["menuEnterChecked"].asBool());
}

// The drag is pressed at x 200, two pixels below the history's bottom, inside the 30-pixel strip
// between the boxes. The border follows the last point the mouse reached. A press with no move
// still moves it to B + 2, and in both out-of-range cases the border stays at the earlier move,
// history.top + 60 and input.bottom - 50.
TEST_F(ChatDialogTest, TheSplitterMovesTheBorderBetweenTheBoxes) {
    const CRect history = chat->GetHistoryRect();
    const CRect input = chat->GetInputRect();
    const int x = 200;
    const int B = history.bottom;
    const struct {
        const char* what;
        std::vector<int> moves;
        int border;  // where the history box ends after the release
    } cases[] = {
        {"a press without a move", {}, B + 2},
        {"up within bounds", {B - 40, B - 80}, B - 80},
        {"down within bounds", {B + 20}, B + 20},
        {"too close to the history's top", {history.top + 60, history.top + 20}, history.top + 60},
        {"too close to the input's bottom", {input.bottom - 50, input.bottom - 10}, input.bottom - 50},
    };
    for (const auto& c : cases) {
        // Each case starts from the first layout.
        chat->GetHistoryBox().MoveWindow(&history, TRUE);
        chat->GetInputBox().MoveWindow(&input, TRUE);
        PostMouse(h, WM_LBUTTONDOWN, x, B + 2, MK_LBUTTON);
        EXPECT_TRUE(chat->IsSplitterDragging()) << c.what;
        for (int y : c.moves) PostMouse(h, WM_MOUSEMOVE, x, y, MK_LBUTTON);
        const int last = c.moves.empty() ? B + 2 : c.moves.back();
        PostMouse(h, WM_LBUTTONUP, x, last);
        EXPECT_FALSE(chat->IsSplitterDragging()) << c.what;
        EXPECT_EQ(c.border, chat->GetHistoryRect().bottom) << c.what;
        EXPECT_EQ(c.border + 30, chat->GetInputRect().top) << c.what;
        // Only the border moves; the input keeps its bottom edge.
        EXPECT_EQ(input.bottom, chat->GetInputRect().bottom) << c.what;
        const Json::Value probe = Probe(h);
        for (int index : {KNChatDialog::FontButton, KNChatDialog::FaceButton, KNChatDialog::ScreenshotButton,
                          KNChatDialog::ChatRecordButton, KNChatDialog::ChatRecordSettingsButton}) {
            // The five toolbar icons follow the border and stay 3 pixels below it. The video
            // button on the top row stays at y 50.
            EXPECT_EQ(c.border + 3, ProbeControl(probe, "iconbutton", index)["rect"][1].asInt()) << c.what << index;
        }
        EXPECT_EQ(50, ProbeControl(probe, "iconbutton", KNChatDialog::VideoButton)["rect"][1].asInt());
    }
}

TEST_F(ChatDialogTest, MaximiseFillsTheWorkAreaAndRestoreGoesBack) {
    RECT before{};
    ::GetWindowRect(h, &before);
    ClickButton(KNChatDialog::MaximizeButton);
    EXPECT_TRUE(chat->IsMaximized());
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT now{};
    ::GetWindowRect(h, &now);
    EXPECT_EQ(work.left, now.left);
    EXPECT_EQ(work.top, now.top);
    EXPECT_EQ(work.right, now.right);
    EXPECT_EQ(work.bottom, now.bottom);
    // The boxes and buttons follow the new size.
    EXPECT_EQ((work.right - work.left) - 160, chat->GetHistoryRect().right);
    EXPECT_EQ((work.bottom - work.top) - 48, chat->GetInputRect().bottom);
    Json::Value probe = Probe(h);
    const Json::Value max = ProbeControl(probe, "button", KNChatDialog::MaximizeButton)["rect"];
    // While maximised, the maximise button is hidden (zero width) and restore shows at 26 pixels
    // wide.
    EXPECT_EQ(max[0].asInt(), max[2].asInt());
    const Json::Value restore = ProbeControl(probe, "button", KNChatDialog::RestoreButton)["rect"];
    EXPECT_EQ(26, restore[2].asInt() - restore[0].asInt());
    // The title strip does not drag a maximised window.
    DragBy(h, POINT{300, 10}, {{40, 30}});
    ::GetWindowRect(h, &now);
    EXPECT_EQ(work.left, now.left);

    ClickButton(KNChatDialog::RestoreButton);
    EXPECT_FALSE(chat->IsMaximized());
    ::GetWindowRect(h, &now);
    EXPECT_EQ(before.left, now.left);
    EXPECT_EQ(before.top, now.top);
    EXPECT_EQ(before.right, now.right);
    EXPECT_EQ(before.bottom, now.bottom);
    EXPECT_EQ(540 - 160, chat->GetHistoryRect().right);
    // Dragging by the title strip works again.
    DragBy(h, POINT{300, 10}, {{20, 10}, {30, 20}});
    ::GetWindowRect(h, &now);
    EXPECT_EQ(before.left + 30, now.left);
    EXPECT_EQ(before.top + 20, now.top);
}

TEST_F(ChatDialogTest, SizingKeepsTheSmallestSize) {
    const struct {
        UINT side;
        RECT asked;
        RECT kept;
    } cases[] = {
        {WMSZ_BOTTOMRIGHT, {100, 100, 300, 200}, {100, 100, 640, 592}},
        {WMSZ_TOPLEFT, {100, 100, 300, 200}, {-240, -292, 300, 200}},
        {WMSZ_RIGHT, {0, 0, 800, 600}, {0, 0, 800, 600}},
    };
    for (const auto& c : cases) {
        RECT r = c.asked;
        chat->SendMessage(WM_SIZING, c.side, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(c.kept.left, r.left);
        EXPECT_EQ(c.kept.top, r.top);
        EXPECT_EQ(c.kept.right, r.right);
        EXPECT_EQ(c.kept.bottom, r.bottom);
    }
    // The right, left and bottom edges size the window, the rest is its own.
    RECT w{};
    ::GetWindowRect(h, &w);
    const struct {
        POINT at;
        LRESULT hit;
    } hits[] = {{{w.right - 1, w.top + 200}, HTRIGHT},
                {{w.left + 1, w.top + 200}, HTLEFT},
                {{w.left + 200, w.bottom - 1}, HTBOTTOM},
                {{w.right - 1, w.bottom - 1}, HTBOTTOMRIGHT},
                {{w.left + 200, w.top + 1}, HTCLIENT},
                {{w.left + 200, w.top + 200}, HTCLIENT}};
    for (const auto& hit : hits) {
        // The points are screen coordinates taken from GetWindowRect. One pixel in from the top
        // edge gives HTCLIENT, so the top edge does not size the window.
        EXPECT_EQ(hit.hit, chat->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(hit.at.x, hit.at.y)));
    }
}

TEST_F(ChatDialogTest, PlaceholderButtonsSayTheirName) {
    const struct {
        int index;
        const char* text;
    } cases[] = {
        {KNChatDialog::VideoButton, "视频"},
        {KNChatDialog::VoiceButton, "语音"},
        {KNChatDialog::FileButton, "发送文件"},
        {KNChatDialog::ScreenshotButton, "截图"},
        {KNChatDialog::ChatRecordButton, "聊天记录"},
        {KNChatDialog::VideoSettingsButton, "视频设置"},
        {KNChatDialog::VoiceSettingsButton, "语音设置"},
        {KNChatDialog::FileSettingsButton, "发送文件设置"},
        {KNChatDialog::ChatRecordSettingsButton, "聊天记录设置"},
    };
    for (const auto& c : cases) {
        std::string said;
        // The handler records the message box's text and posts OK. It runs inside the box's loop,
        // so `said` is filled by the time the press returns.
        WhenSystemDialogOpens(h, [&said](HWND box) {
            said = MessageBoxText(box);
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        PressIconButton(c.index);
        EXPECT_EQ(c.text, said) << c.index;
        // No placeholder button writes anything into the history.
        EXPECT_EQ("", HistoryText());
    }
    // The pictures answer a right press.
    const struct {
        POINT at;
        const char* text;
    } pictures[] = {{{540 - 70, 150}, "右键好友的形像"}, {{540 - 70, 492 - 110}, "右键自己的形像"}};
    for (const auto& p : pictures) {
        std::string said;
        WhenSystemDialogOpens(h, [&said](HWND box) {
            said = MessageBoxText(box);
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        PostMouse(h, WM_RBUTTONDOWN, p.at.x, p.at.y, MK_RBUTTON);
        EXPECT_EQ(p.text, said);
    }
}

TEST_F(ChatDialogTest, TheNameAndThePicturesOpenProfileWindows) {
    const int before = KNUserInfoLookerDialog::Instances();
    // The link fires once the mouse is over it.
    PostClick(h, 60, 12);
    EXPECT_EQ(before + 1, KNUserInfoLookerDialog::Instances());
    PostClick(h, 540 - 70, 150);
    PostClick(h, 540 - 70, 492 - 110);
    EXPECT_EQ(before + 3, KNUserInfoLookerDialog::Instances());
    CloseProfileWindows();
    EXPECT_EQ(before, KNUserInfoLookerDialog::Instances());
}

TEST_F(ChatDialogTest, FaceThirtyFiveGoesIntoTheInputBox) {
    Type("看");
    // The mouse is moved over the cell before the press, inside the picker's modal loop. The
    // picker closes on its own, and the picture goes into the input.
    WhenOpens(FindPicker, [](HWND picker) {
        const POINT cell = FaceCellCentre(2, 4);
        ::PostMessageA(picker, WM_MOUSEMOVE, 0, MAKELPARAM(cell.x, cell.y));
        PostPress(picker, cell);
    });
    PressIconButton(KNChatDialog::FaceButton);
    PumpPending();
    EXPECT_EQ(1, chat->InputPictureCount());
    EXPECT_EQ(1, Probe(h)["state"]["inputPictures"].asInt());
    EXPECT_EQ(Input(), ::GetFocus());
}

TEST_F(ChatDialogTest, SendCopiesThePickedEmoticonsIntoTheHistoryWhereTheyStood) {
    FixedClock clock(CTime(2024, 5, 6, 10, 20, 30).GetTime());
    CScopedSeam<IClock> seam(&clock);
    // Each message: words typed and '*' where face 35 is picked, in order.
    const char* const messages[] = {"看*好", "**", "*", "hi*", "没有表情", "*一*二*", "上*\r\n*下"};
    auto pickFace = [&] {
        WhenOpens(FindPicker, [](HWND picker) {
            const POINT cell = FaceCellCentre(2, 4);
            ::PostMessageA(picker, WM_MOUSEMOVE, 0, MAKELPARAM(cell.x, cell.y));
            PostPress(picker, cell);
        });
        PressIconButton(KNChatDialog::FaceButton);
        PumpPending();
    };
    std::string history;
    int pictures = 0;
    for (const char* message : messages) {
        SCOPED_TRACE(message);
        CRichEditEx& input = chat->GetInputBox();
        int picked = 0;
        for (const char* p = message; *p != '\0';) {
            if (*p == '*') {
                pickFace();
                // ASSERT_EQ leaves the whole test here, so a failed pick does not shift the
                // expected text of the messages after it.
                ASSERT_EQ(++picked, chat->InputPictureCount());
                ++p;
                continue;
            }
            // One character (GBK takes two bytes, a line break two) at the
            // caret, after the pictures.
            const int size = static_cast<unsigned char>(*p) >= 0x80 || *p == '\r' ? 2 : 1;
            input.SetSel(-1, -1);
            input.ReplaceSel(std::string(p, size).c_str(), TRUE);
            p += size;
        }
        ClickButton(KNChatDialog::SendButton);
        pictures += picked;
        EXPECT_EQ(0, chat->InputPictureCount());
        EXPECT_EQ(pictures, Probe(h)["state"]["historyPictures"].asInt());
        // The history shows the message with each picture where it was picked; WithPicturesMarked
        // turns each picture into '*'.
        history += "小明  10:20:30\r\n" + std::string(message) + "\r\n";
        EXPECT_EQ(history, WithPicturesMarked(chat->GetHistoryBox()));
    }
}

TEST_F(ChatDialogTest, AMissingFaceCannotBePicked) {
    const std::string face = ProgramFolder() + "Face\\35.bmp";
    // The face file for the cell is renamed away before the picker opens. It is renamed back after
    // the pump and before the checks, so later tests find it.
    ASSERT_TRUE(::MoveFileA(face.c_str(), (face + ".away").c_str()));
    WhenOpens(FindPicker, [](HWND picker) {
        const POINT cell = FaceCellCentre(2, 4);
        ::PostMessageA(picker, WM_MOUSEMOVE, 0, MAKELPARAM(cell.x, cell.y));
        PostPress(picker, cell);
        ::PostMessageA(picker, WM_KEYDOWN, VK_RETURN, 1);
    });
    PressIconButton(KNChatDialog::FaceButton);
    PumpPending();
    ::MoveFileA((face + ".away").c_str(), face.c_str());
    // The press on the cell whose file is gone adds no picture, and the chat window stays open.
    EXPECT_EQ(0, chat->InputPictureCount());
    EXPECT_TRUE(chat->IsWindowVisible());
}

TEST_F(ChatDialogTest, TheFontDialogSetsTheInputFont) {
    auto inputFont = [this] {
        CHARFORMATA format{};
        format.cbSize = sizeof format;
        chat->GetInputBox().GetDefaultCharFormat(format);
        return format;
    };
    // A face the font dialog lists here, by the name it lists it under: Wine
    // lists no substituted face such as 宋体, and the dialog would start on
    // its first face instead.
    chat->GetInputBox().SetDefaultFont("文泉驿微米黑", 240);
    const CHARFORMATA before = inputFont();
    // OK on the dialog as it opens keeps the font.
    WhenSystemDialogOpens(h, [](HWND dialog) { ::PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
    PressIconButton(KNChatDialog::FontButton);
    PumpPending();
    EXPECT_EQ(before.yHeight, inputFont().yHeight);
    EXPECT_STREQ(before.szFaceName, inputFont().szFaceName);

    WhenSystemDialogOpens(h, [](HWND dialog) {
        // The user picks 20 in the size list of the system's font dialog.
        const int sizeList = 0x472;
        const HWND sizes = ::GetDlgItem(dialog, sizeList);
        // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand to make the dialog
        // take up the new size before OK is posted.
        const LRESULT item = ::SendMessageA(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>("20"));
        ::SendMessageA(sizes, CB_SETCURSEL, item, 0);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(sizeList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(sizes));
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    PressIconButton(KNChatDialog::FontButton);
    PumpPending();
    // A rich edit's height is in twips, 20 per point, so size 20 reads back as 400.
    EXPECT_EQ(20 * 20, inputFont().yHeight);  // twips
    // Cancel changes nothing.
    WhenSystemDialogOpens(h, [](HWND dialog) { ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    PressIconButton(KNChatDialog::FontButton);
    PumpPending();
    // Cancel leaves the 400 set by the previous pick.
    EXPECT_EQ(20 * 20, inputFont().yHeight);
}

TEST_F(ChatDialogTest, HidingKeepsTheWindowAndAltF4EndsIt) {
    const int instances = KNChatDialog::Instances();
    for (int index : {KNChatDialog::CloseButton, KNChatDialog::CloseTextButton}) {
        // Both close buttons only hide the window. Opening the same number again returns the same
        // object and shows it.
        ClickButton(index);
        EXPECT_FALSE(chat->IsWindowVisible());
        EXPECT_EQ(chat, host.windows.Open("小明", "13800000002", &host));
        EXPECT_TRUE(chat->IsWindowVisible());
    }
    // Alt+F4 destroys the window; it leaves the map and its object goes.
    ::PostMessageA(h, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
    PumpPending();
    EXPECT_FALSE(::IsWindow(h));
    // The host hears of the destroyed window exactly once, and its handler removes it from the
    // map.
    ASSERT_EQ(1u, host.destroyed.size());
    EXPECT_EQ(chat, host.destroyed[0]);
    EXPECT_EQ(0, host.windows.Count());
    EXPECT_EQ(instances - 1, KNChatDialog::Instances());
    // The same number again makes a new window.
    KNChatDialog* again = host.windows.Open("小明", "13800000002", &host);
    ASSERT_NE(nullptr, again);
    EXPECT_NE(h, again->GetSafeHwnd());
    EXPECT_TRUE(again->IsWindowVisible());
    EXPECT_EQ(1, host.windows.Count());
    EXPECT_EQ(instances, KNChatDialog::Instances());
    // The fixture is pointed at the new window, so that it holds a live window for the rest of the
    // test.
    chat = again;
    h = again->GetSafeHwnd();
}

TEST(ChatWindowMap, WindowsGoWithTheMapAndTellNoOne) {
    const int instances = KNChatDialog::Instances();
    auto host = std::make_unique<ChatHost>();
    ASSERT_NE(nullptr, host->windows.Open("甲", "1", host.get()));
    ASSERT_NE(nullptr, host->windows.Open("乙", "2", host.get()));
    EXPECT_EQ(2, host->windows.Count());
    EXPECT_EQ(instances + 2, KNChatDialog::Instances());
    // DestroyAll destroys the windows and frees their objects without calling
    // OnChatWindowDestroyed, so `destroyed` stays empty.
    host->windows.DestroyAll();
    EXPECT_EQ(0, host->windows.Count());
    EXPECT_TRUE(host->destroyed.empty());
    EXPECT_EQ(instances, KNChatDialog::Instances());
}

TEST(ChatContactName, TheLinkTextBeforeItsParenthesis) {
    const struct {
        const char* name;
        const char* number;
        const char* expected;
    } cases[] = {{"小明", "13800000002", "小明"}, {"", "10086", ""}, {"甲(乙", "1", "甲"}, {"Tom", "", "Tom"}};
    for (const auto& c : cases) {
        ChatHost host;
        KNChatDialog* chat = host.windows.Open(c.name, c.number, &host);
        ASSERT_NE(nullptr, chat);
        EXPECT_EQ(c.expected, std::string(chat->GetContactName())) << c.name;
    }
}
