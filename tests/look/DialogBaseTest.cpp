// The dialog base: Enter and Escape kept from its windows, dragging by the
// title strip, the border codes, the rounded region, the work area and the
// skin registry.
#include "SampleSkinWindow.h"

#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "LookTestSupport.h"
#include "look_ids.h"
#include "skin/DialogRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kestrin::UI::Dialogs::KNDialog;

namespace {

// Keeps the base's message map and records the system commands it sends.
class PlainSkinnedWindow : public KNDialog {
public:
    PlainSkinnedWindow() : KNDialog(IDD_LOOK_PLAIN, nullptr) {}
    // Destroys the window only if Create made one, so a failed or skipped Create leaves nothing to
    // destroy.
    ~PlainSkinnedWindow() override {
        if (GetSafeHwnd() != nullptr) DestroyWindow();
    }
    // Each system command received, as its id and the lParam it came with, in arrival order.
    std::vector<std::pair<UINT, LPARAM>> commands;

protected:
    // Records the command and does not pass it to the base, so no sizing or move actually starts.
    afx_msg void OnSysCommand(UINT id, LPARAM lParam) { commands.emplace_back(id, lParam); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PlainSkinnedWindow, KNDialog)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

// Writes its name to a log when the skin changes; the skinned-window base
// registers it.
class SkinFollower : public KNDialog {
public:
    // Given dialog id 0 and never created as a window here. The log is held by reference and must
    // outlive the follower.
    SkinFollower(const char* name, std::vector<std::string>& log) : KNDialog(0, nullptr), name_(name), log_(log) {}
    void OnSkinChanged() override { log_.push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Follows skin changes without being a window at all.
class PlainFollower : public Kestrin::UI::ISkinChangeListener {
public:
    PlainFollower(const char* name, std::vector<std::string>& log) : name_(name), log_(log) {
        // Registers itself on construction and removes itself on destruction, so the registry
        // never keeps a destroyed follower.
        DialogRegistry::Instance()->Add(this);
    }
    ~PlainFollower() { DialogRegistry::Instance()->Remove(this); }
    void OnSkinChanged() override { log_.push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// The window's rectangle in screen coordinates.
CRect WindowRect(HWND h) {
    CRect r;
    GetWindowRect(h, &r);
    return r;
}

}  // namespace

class DialogBase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.Make());
        w.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        w.ShowWindow(SW_SHOWNOACTIVATE);
        PumpPending();
        h = w.GetSafeHwnd();
    }
    SampleSkinWindow w;
    HWND h = nullptr;
};

TEST_F(DialogBase, EnterAndEscapeNeverReachTheWindowOrItsControls) {
    HWND edit = ::GetDlgItem(h, IDC_LOOK_EDIT);
    ASSERT_NE(edit, nullptr);
    ::SetWindowTextA(edit, "abc");
    ::SetFocus(edit);
    PostKey(edit, VK_RETURN);
    PostKey(edit, VK_ESCAPE);
    PostKey(h, VK_ESCAPE);
    PostKey(h, VK_RETURN);
    // Neither key reached the edit: its text is unchanged.
    EXPECT_EQ(TextOf(edit), "abc") << "a multi-line edit would have taken the Enter";
    // Escape did not close the window, which is still visible.
    EXPECT_TRUE(::IsWindowVisible(h));
    // other keys still arrive
    PostKey(edit, 'X');
    // 'X' arrived, taking the three characters to four.
    EXPECT_EQ(TextOf(edit).size(), 4u);
}

TEST_F(DialogBase, TitleStripDragging) {
    struct Case {
        int y;
        bool disabled;
        bool drags;
    } cases[] = {{0, false, false}, {1, false, true}, {12, false, true}, {25, false, true},
                 {26, false, false}, {12, true, false}};
    for (const Case& c : cases) {
        // Each case starts from the same place, because a drag in an earlier case moves the
        // window.
        w.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        w.m_dragDisabled = c.disabled;
        PostMouse(h, WM_LBUTTONDOWN, 150, c.y);
        EXPECT_EQ(w.IsDragging(), c.drags) << "y " << c.y;
        // the window follows the mouse along the strip
        PostMouse(h, WM_MOUSEMOVE, 180, c.y);
        const CRect moved = WindowRect(h);
        PostMouse(h, WM_LBUTTONUP, 180, c.y);
        EXPECT_FALSE(w.IsDragging());
        // Dragging rows run from y 1 to 25. Row 0, row 26 and any row with dragging disabled leave
        // the window where it was.
        if (c.drags) {
            // The mouse went from x 150 to 180, so a drag moves the window 30 right: 100 + 30 =
            // 130, with y unchanged.
            EXPECT_EQ(moved.TopLeft(), CPoint(130, 100)) << "y " << c.y;
        } else {
            EXPECT_EQ(moved.TopLeft(), CPoint(100, 100)) << "y " << c.y << (c.disabled ? " (disabled)" : "");
        }
    }
    // Leaves dragging on for anything that uses the window after this test.
    w.m_dragDisabled = false;
}

// The width of the window's region, 0 while it has none.
int RegionWidth(HWND h) {
    CRgn rgn;
    // GetWindowRgn copies into an existing region, so an empty one is made first.
    rgn.CreateRectRgn(0, 0, 0, 0);
    // ERROR means the window has no region yet, reported as width 0.
    if (::GetWindowRgn(h, static_cast<HRGN>(rgn.GetSafeHandle())) == ERROR) return 0;
    CRect box;
    rgn.GetRgnBox(&box);
    return box.Width();
}

TEST_F(DialogBase, RoundRegionIsSetOncePerSize) {
    // Settled: painted, and the region of its size set.
    ASSERT_TRUE(PumpUntil([&] { return w.paints > 0 && w.frameChanges > 0 && RegionWidth(h) > 0; }, 30000));
    PumpPending();
    // Baselines taken once the window has settled, so only changes from the invalidations below
    // count.
    const int settledPaints = w.paints;
    const int settledFrames = w.frameChanges;
    for (int i = 0; i < 5; ++i) {
        w.Invalidate();
        PumpPending();
    }
    // Five invalidations give at least five more paints.
    EXPECT_GE(w.paints - settledPaints, 5);
    // On Windows setting a region repaints the window, so setting it after
    // every paint would paint forever.
    EXPECT_EQ(w.frameChanges, settledFrames) << "the region was set again for an unchanged size";
    w.SetWindowSize(300, 200);
    w.Invalidate();  // the region comes with the next paint
    // For the new 300-wide window the region's box is expected 299 wide.
    EXPECT_TRUE(PumpUntil([&] { return RegionWidth(h) == 299; }, 30000))
        << "the region follows the new size: " << RegionWidth(h);
}

TEST_F(DialogBase, MaximizeFillsTheWorkArea) {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    w.MaximizeToWorkArea();
    // The window fills the work area exactly, which excludes any taskbar area the system reserves.
    EXPECT_EQ(WindowRect(h), CRect(work));
}

TEST(DialogBaseMap, CaptionGoesAndEveryPointIsCaption) {
    PlainSkinnedWindow p;
    ASSERT_TRUE(p.Create(IDD_LOOK_PLAIN, nullptr));
    // The caption style is taken off, and children are clipped from the window's painting.
    EXPECT_EQ(p.GetStyle() & WS_CAPTION, 0u);
    EXPECT_NE(p.GetStyle() & WS_CLIPCHILDREN, 0u);
    // A point near the corner hit-tests as caption.
    EXPECT_EQ(p.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(5, 5)), HTCAPTION);
}

TEST(DialogBaseMap, BorderCodesBecomeSizingCommands) {
    PlainSkinnedWindow p;
    ASSERT_TRUE(p.Create(IDD_LOOK_PLAIN, nullptr));
    p.SetWindowPos(nullptr, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Each border code maps to SC_SIZE plus 1 to 8, in the order left, right, top, top-left,
    // top-right, bottom, bottom-left, bottom-right.
    const std::pair<UINT, UINT> codes[] = {{HTLEFT, 1},    {HTRIGHT, 2},      {HTTOP, 3},
                                           {HTTOPLEFT, 4}, {HTTOPRIGHT, 5},   {HTBOTTOM, 6},
                                           {HTBOTTOMLEFT, 7}, {HTBOTTOMRIGHT, 8}};
    for (const auto& c : codes) {
        p.commands.clear();
        p.SendMessage(WM_NCLBUTTONDOWN, c.first, MAKELPARAM(210, 220));
        ASSERT_EQ(p.commands.size(), 1u) << c.first;
        EXPECT_EQ(p.commands[0].first, SC_SIZE + c.second);
        // The mouse position's lParam is passed on unchanged with the command.
        EXPECT_EQ(p.commands[0].second, MAKELPARAM(210, 220));
    }
    p.commands.clear();
    p.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(210, 220));
    EXPECT_TRUE(p.commands.empty());
    // A caption press sends no command, and the window stays at (200,200).
    EXPECT_EQ(WindowRect(p.GetSafeHwnd()).TopLeft(), CPoint(200, 200));
}

TEST(SkinRegistry, NotifiesInOrderAndForgetsDestroyedWindows) {
    std::vector<std::string> log;
    DialogRegistry::Instance()->NotifySkinChanged();  // others may be registered; none of ours yet
    auto a = std::make_unique<SkinFollower>("a", log);
    auto b = std::make_unique<SkinFollower>("b", log);
    auto plain = std::make_unique<PlainFollower>("plain", log);
    auto c = std::make_unique<SkinFollower>("c", log);
    DialogRegistry::Instance()->NotifySkinChanged();
    // Notification follows registration order, with the non-window listener in its place between
    // windows.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "plain", "c"}));
    log.clear();
    b.reset();
    plain.reset();
    DialogRegistry::Instance()->NotifySkinChanged();
    // Destroyed followers are gone from the list, and the others keep their order.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST(SkinRegistry, BoxMadeAndDestroyedAgainAndAgainLeavesNoTrace) {
    const size_t before = DialogRegistry::Instance()->Dialogs.size();
    for (int i = 0; i < 20; ++i) {
        Kestrin::UI::Dialogs::KNMessageBox box(nullptr);
        ASSERT_TRUE(box.Create(Kestrin::UI::Dialogs::KNMessageBox::IDD, nullptr));
        box.Setup(210, 110, 0);
        box.DestroyWindow();
    }
    // Each box leaves the registry when destroyed, so the count returns to where it was.
    EXPECT_EQ(DialogRegistry::Instance()->Dialogs.size(), before);
    DialogRegistry::Instance()->NotifySkinChanged();  // must not reach a destroyed box
}
