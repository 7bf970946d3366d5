// The profile window and its form: nineteen read-only fields with labels,
// the thumb that scrolls them, its buttons, and its end.
#include "AuxTestSupport.h"
#include "ChatTestSupport.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUserInfoLookerDialog.h"

#include <gtest/gtest.h>

using Kestrin::UI::Dialogs::KNUILFromViewDialog;
using Kestrin::UI::Dialogs::KNUserInfoLookerDialog;

namespace {

// Each test starts with one profile window opened through Open. The instance count is recorded
// before it opens so a test can compare against it. TearDown closes every profile window, so
// windows a test opens do not carry over into the next test.
class ProfileWindowTest : public ::testing::Test {
protected:
    // Instances is read before Open so a test can expect exactly one more. The ASSERT stops the
    // test before h and form are read from a null window. PumpPending lets already queued messages
    // run before any check.
    void SetUp() override {
        instances = KNUserInfoLookerDialog::Instances();
        window = KNUserInfoLookerDialog::Open();
        ASSERT_NE(nullptr, window);
        h = window->GetSafeHwnd();
        // form is the window GetForm returns. It holds the fields and labels and owns the vertical
        // scroll bar the scroll tests drive.
        form = window->GetForm()->GetSafeHwnd();
        PumpPending();
    }
    void TearDown() override { CloseProfileWindows(); }

    // GetWindowRect gives screen coordinates. MapWindowPoints with a null source converts the
    // CRect's two corners in place into the form's client coordinates. The result therefore moves
    // when the form scrolls, and the scroll tests rely on that.
    CRect FieldRect(int id) {
        CRect r;
        ::GetWindowRect(::GetDlgItem(form, id), &r);
        ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    POINT ButtonCentre(int index) {
        // The probe reports a button's rect as [left, top, right, bottom], and the centre is the
        // average of each pair. For example, [10, 20, 30, 40] gives (20, 30), in the top window's
        // coordinates used by MoveTo and PostClick.
        const Json::Value r = ProbeControl(Probe(h), "button", index)["rect"];
        return POINT{(r[0].asInt() + r[2].asInt()) / 2, (r[1].asInt() + r[3].asInt()) / 2};
    }

    // The profile window count before SetUp's Open.
    int instances = 0;
    KNUserInfoLookerDialog* window = nullptr;
    HWND h = nullptr;
    HWND form = nullptr;
};

}  // namespace

TEST_F(ProfileWindowTest, ShowsTheFormWithNineteenReadOnlyFieldsAndTheirLabels) {
    EXPECT_TRUE(::IsWindowVisible(h));
    RECT r{};
    ::GetWindowRect(h, &r);
    // The window must be 520 x 540 with no owner window.
    EXPECT_EQ(520, r.right - r.left);
    EXPECT_EQ(540, r.bottom - r.top);
    EXPECT_EQ(nullptr, ::GetWindow(h, GW_OWNER));
    // The form sits at (10, 55), 500 x 450.
    RECT f{};
    ::GetWindowRect(form, &f);
    // These offsets are taken between outer screen rects, so they include any frame of the window.
    EXPECT_EQ(r.left + 10, f.left);
    EXPECT_EQ(r.top + 55, f.top);
    EXPECT_EQ(500, f.right - f.left);
    EXPECT_EQ(450, f.bottom - f.top);

    const Json::Value probe = Probe(form);
    // The labels come from the form's probe state and must number exactly 19, one per field from
    // FirstFieldId to FirstFieldId + 18.
    ASSERT_EQ(19u, probe["state"]["labels"].size());
    const char* const labels[] = {"呢    称:", "备注姓名:", "帐    号:", "个性签名:", "性    别:", "年    龄:",
                                  "国家/地区:", "省    份:", "城    市:", "手    机:", "电    话:", "传    真:",
                                  "邮    箱:", "职    位:", "所在公司:", "地    址:", "公司地址:", "个人说明:",
                                  "备注信息:"};
    // For each i, the label text is checked, and field FirstFieldId + i must exist, be read-only
    // and hold text. The label must start at or left of the field and its top must be within 9
    // pixels of the field's top. Streaming i names the failing row.
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(Utf8(labels[i]), probe["state"]["labels"][i]["text"].asString());
        const HWND field = ::GetDlgItem(form, KNUILFromViewDialog::FirstFieldId + i);
        ASSERT_NE(nullptr, field) << i;
        EXPECT_TRUE(::GetWindowLongA(field, GWL_STYLE) & ES_READONLY) << i;
        EXPECT_FALSE(TextOf(field).empty()) << i;
        // Each label sits left of its field, on its line.
        const Json::Value lr = probe["state"]["labels"][i]["rect"];
        const CRect fr = FieldRect(KNUILFromViewDialog::FirstFieldId + i);
        EXPECT_LE(lr[0].asInt(), fr.left) << i;
        EXPECT_LT(std::abs(lr[1].asInt() - fr.top), 10) << i;
    }
    // These two literal ids are the rects the scroll tests track. Field 10 sits near the top, and
    // field 28 is 90 pixels tall and ends at form y 450, the form's height.
    EXPECT_EQ(CRect(65, 15, 115, 30), FieldRect(10));
    EXPECT_EQ(CRect(65, 360, 425, 450), FieldRect(28));
    // Typing changes nothing.
    ::SetFocus(::GetDlgItem(form, 12));
    const std::string account = TextOf(::GetDlgItem(form, 12));
    ::SendMessageA(::GetDlgItem(form, 12), WM_CHAR, '9', 1);
    EXPECT_EQ(account, TextOf(::GetDlgItem(form, 12)));

    const Json::Value top = Probe(h);
    EXPECT_EQ(Utf8("更新"), ProbeControl(top, "button", KNUserInfoLookerDialog::UpdateButton)["caption"].asString());
    EXPECT_EQ(Utf8("关闭"), ProbeControl(top, "button", KNUserInfoLookerDialog::CloseTextButton)["caption"].asString());
    // The minimise and close buttons sit at x 461 and 487 in the probe's coordinates, 26 pixels
    // apart.
    EXPECT_EQ(461, ProbeControl(top, "button", KNUserInfoLookerDialog::MinimizeButton)["rect"][0].asInt());
    EXPECT_EQ(487, ProbeControl(top, "button", KNUserInfoLookerDialog::CloseButton)["rect"][0].asInt());
}

TEST_F(ProfileWindowTest, OnlyTheThumbScrollsAndTheBottomMovesEverythingUpBy150) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(form, SB_VERT, &info));
    EXPECT_EQ(450u, info.nPage);
    // The highest position a scroll bar reaches is nMax - nPage + 1. With nPage 450, a bottom of
    // 150 means nMax is 599: 600 pixels of content in a 450-pixel view.
    const int bottom = info.nMax - static_cast<int>(info.nPage) + 1;
    EXPECT_EQ(150, bottom);

    // The arrows, the track and the keyboard's ends move nothing.
    for (int code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM}) {
        ::SendMessageA(form, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
        // After line down, page down or bottom, field 10 must keep its unscrolled rect and
        // scrollPos must stay 0.
        PumpPending();
        EXPECT_EQ(CRect(65, 15, 115, 30), FieldRect(10)) << code;
        EXPECT_EQ(0, Probe(form)["state"]["scrollPos"].asInt()) << code;
    }
    // The thumb dragged to the bottom, as the bar reports it.
    ::SendMessageA(form, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, bottom), 0);
    ::SendMessageA(form, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, bottom), 0);
    PumpPending();
    // At position 150 every field moves up by 150. Field 10 lands at y -135 to -120, above the
    // view, and field 28 at 210 to 300.
    EXPECT_EQ(CRect(65, 15 - 150, 115, 30 - 150), FieldRect(10));
    EXPECT_EQ(CRect(65, 360 - 150, 425, 450 - 150), FieldRect(28));
    // The form's own scrollPos and the system scroll bar position must agree.
    EXPECT_EQ(150, Probe(form)["state"]["scrollPos"].asInt());
    EXPECT_EQ(150, ::GetScrollPos(form, SB_VERT));
    // A position past the bottom stops there; back to the top.
    ::SendMessageA(form, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 400), 0);
    // 400 lies past the bottom of 150, so the form must stop at 150 and field 10 stays where the
    // previous drag left it.
    EXPECT_EQ(CRect(65, 15 - 150, 115, 30 - 150), FieldRect(10));
    ::SendMessageA(form, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    EXPECT_EQ(CRect(65, 15, 115, 30), FieldRect(10));
}

TEST_F(ProfileWindowTest, TheLabelsAndSeparatorsScrollWithTheFields) {
    // A separator line sits at form y 100 before scrolling, at y 0 after 100.
    auto rowColour = [this](int y) {
        // rowColour renders the form's client area into an off-screen bitmap of the client's size
        // through WM_PRINTCLIENT and reads the pixel at x 300 on row y. The old bitmap is selected
        // back before the new one is deleted.
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        RECT c{};
        ::GetClientRect(form, &c);
        HBITMAP bmp = ::CreateCompatibleBitmap(screen, c.right, c.bottom);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(dc, bmp);
        ::SendMessageA(form, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        const COLORREF colour = ::GetPixel(dc, 300, y);
        ::SelectObject(dc, old);
        ::DeleteObject(bmp);
        ::DeleteDC(dc);
        return colour;
    };
    // This local named form shadows the member and holds the background colour, which is why the
    // scroll message below uses this->form.
    const COLORREF form = RGB(245, 245, 245);
    // Before scrolling, row 100 differs from the background and row 50 does not. After scrolling
    // by 50 the two swap, so the separator moved up with the fields.
    EXPECT_NE(form, rowColour(100));
    EXPECT_EQ(form, rowColour(50));
    ::SendMessageA(this->form, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), 0);
    PumpPending();
    EXPECT_NE(form, rowColour(50));
    EXPECT_EQ(form, rowColour(100));
}

TEST_F(ProfileWindowTest, UpdateIsInertAndMinimiseMinimises) {
    const POINT update = ButtonCentre(KNUserInfoLookerDialog::UpdateButton);
    MoveTo(h, update.x, update.y);
    // The probe must report state 3 for the Update button once the pointer is over it.
    EXPECT_EQ(3, ProbeControl(Probe(h), "button", KNUserInfoLookerDialog::UpdateButton)["state"].asInt());
    PostClick(h, update.x, update.y);
    EXPECT_TRUE(::IsWindow(h));
    EXPECT_TRUE(::IsWindowVisible(h));
    const POINT minimise = ButtonCentre(KNUserInfoLookerDialog::MinimizeButton);
    PostClick(h, minimise.x, minimise.y);
    // Minimising iconises the window but keeps it alive, so the count stays one above its value
    // before SetUp.
    EXPECT_TRUE(::IsIconic(h));
    EXPECT_EQ(instances + 1, KNUserInfoLookerDialog::Instances());
}

TEST_F(ProfileWindowTest, EnterAndEscapeLeaveWindowAndFormAsTheyAre) {
    // Each key is posted both to focused field 15 and to the window itself, and neither may hide
    // the window or the form.
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        const HWND field = ::GetDlgItem(form, 15);
        ::SetFocus(field);
        PostKey(field, key);
        PostKey(h, key);
        EXPECT_TRUE(::IsWindowVisible(h)) << key;
        EXPECT_TRUE(::IsWindowVisible(form)) << key;
    }
}

TEST(ProfileWindow, EveryWayOfClosingDestroysTheWindowAndFreesIt) {
    // Each case closes a freshly opened window: a click inside the close button at x 487, a click
    // inside the text close button, or Alt+F4 posted as WM_SYSKEYDOWN with bit 29 set in lParam.
    // The posted keystroke needs PumpPending to be handled.
    const struct {
        const char* what;
        std::function<void(KNUserInfoLookerDialog*)> close;
    } cases[] = {
        {"close button", [](KNUserInfoLookerDialog* w) { PostClick(w->GetSafeHwnd(), 487 + 13, 2 + 8); }},
        {"关闭", [](KNUserInfoLookerDialog* w) { PostClick(w->GetSafeHwnd(), 425 + 38, 510 + 12); }},
        {"Alt+F4", [](KNUserInfoLookerDialog* w) {
             ::PostMessageA(w->GetSafeHwnd(), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
             PumpPending();
         }},
    };
    for (const auto& c : cases) {
        const int before = KNUserInfoLookerDialog::Instances();
        KNUserInfoLookerDialog* window = KNUserInfoLookerDialog::Open();
        ASSERT_NE(nullptr, window);
        const HWND h = window->GetSafeHwnd();
        const HWND form = window->GetForm()->GetSafeHwnd();
        EXPECT_EQ(before + 1, KNUserInfoLookerDialog::Instances());
        c.close(window);
        // Both windows must be gone and the count back to its earlier value, so closing frees the
        // object rather than hiding it.
        EXPECT_FALSE(::IsWindow(h)) << c.what;
        EXPECT_FALSE(::IsWindow(form)) << c.what;
        EXPECT_EQ(before, KNUserInfoLookerDialog::Instances()) << c.what;
    }
}

TEST(ProfileWindow, TwoOpeningsMakeTwoWindowsAtTheSamePlace) {
    KNUserInfoLookerDialog* one = KNUserInfoLookerDialog::Open();
    KNUserInfoLookerDialog* two = KNUserInfoLookerDialog::Open();
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, two);
    // Two calls to Open must give two distinct windows with the same top-left corner.
    EXPECT_NE(one->GetSafeHwnd(), two->GetSafeHwnd());
    RECT a{}, b{};
    ::GetWindowRect(one->GetSafeHwnd(), &a);
    ::GetWindowRect(two->GetSafeHwnd(), &b);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    // This test has no fixture TearDown, so it closes its own windows.
    CloseProfileWindows();
}
