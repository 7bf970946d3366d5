// The rich edit view: appending, links clicked as a user clicks them, the
// addresses it will and will not open, pictures.
#include "ControlsTestSupport.h"

#include "Kestrin.UI.Controls/C_ColorToolTip.h"
#include "Kestrin.UI.Controls/RichEditEx.h"

#include "../support/TempDir.h"

#include <afx/IShellLauncher.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the place of the shell launcher through the seam: each Execute call is recorded as
// operation|file|parameters|show, with null strings as empty, and a fixed non-null handle is
// returned so nothing is started.
class RecordingShell : public IShellLauncher {
public:
    HINSTANCE Execute(HWND, const char* operation, const char* file, const char* parameters, const char*,
                      int show) override {
        calls.push_back(std::string(operation ? operation : "") + "|" + (file ? file : "") + "|" +
                        (parameters ? parameters : "") + "|" + std::to_string(show));
        return reinterpret_cast<HINSTANCE>(42);
    }
    std::vector<std::string> calls;
};

class RichEditExTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A read-only multi-line view with id 1086; ENM_LINK is added to the event mask so the
        // control reports link events, and pending messages are pumped before the test begins.
        ASSERT_TRUE(view.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL,
                                CRect(5, 5, 405, 305), &host, 1086));
        view.SetEventMask(view.GetEventMask() | ENM_LINK);
        PumpPending();
    }
    // A user's click on the middle of the text from `first` to `last`.
    void ClickText(long first, long last) {
        POINTL a{}, b{};
        // EM_POSFROMCHAR fills a POINTL for a character index; on one line the click lands halfway
        // between the two points (x 10 and 30 give 20), otherwise 4 pixels right of the first, and
        // always 5 pixels below the top so it falls inside the line.
        view.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&a), first);
        view.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&b), last);
        const int x = a.y == b.y ? (a.x + b.x) / 2 : a.x + 4;
        PostClick(view.GetSafeHwnd(), x, a.y + 5);
    }
    std::string Text() {
        // Reads at most 8191 bytes of window text; the control returns line breaks as \r\n.
        std::vector<char> t(8192, '\0');
        ::GetWindowTextA(view.GetSafeHwnd(), t.data(), static_cast<int>(t.size()));
        return t.data();
    }
    // Where the next text will start, in characters.
    long End() {
        view.SetSel(-1, -1);
        long s = 0, e = 0;
        view.GetSel(s, e);
        return e;
    }

    TestHost host{430, 330};
    CRichEditEx view;
    RecordingShell shell;
    // Declared after the recorder, so it is destroyed first and never points at a recorder that is
    // already gone.
    CScopedSeam<IShellLauncher> seam{&shell};
};

TEST_F(RichEditExTest, AppendsPlainColouredAndLineText) {
    view.AppendText("甲");
    view.AppendLine("乙");
    view.AppendFormattedText("红字", RGB(200, 0, 0));
    view.AppendFormattedText("还是红", 0);  // the colour of the format changes
    EXPECT_EQ(Text(), "甲乙\r\n红字还是红");
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    // The control counts the line break as a single character, so 甲 is 0, 乙 is 1, the break is 2,
    // and 红字 are 3 and 4.
    view.SetSel(3, 5);
    view.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.crTextColor, RGB(200, 0, 0));
    view.ClearText();
    EXPECT_EQ(Text(), "");
}

TEST_F(RichEditExTest, ALinkClickedOpensItsLastAddressInTheDefaultBrowser) {
    view.AppendLine("消息");
    long start = End();
    view.AppendLink("详情", "http://localhost/first");
    view.AppendText("  ");
    long second = End();
    view.AppendLink("详情", "https://localhost/second");
    // Clicks on the first link and on the second are both expected to open the second address, the
    // last one appended.
    ClickText(start, start + 2);
    ClickText(second, second + 2);
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0], "open|https://localhost/second||" + std::to_string(SW_SHOWNORMAL));
    EXPECT_EQ(shell.calls[1], shell.calls[0]);
    // Clearing the text keeps the addresses.
    view.ClearText();
    start = End();
    view.AppendLink("详情", nullptr);
    ClickText(start, start + 2);
    EXPECT_EQ(shell.calls.size(), 2u);  // an empty address opens nothing
}

TEST_F(RichEditExTest, ALongLinkIsReadWhole) {
    // Only the first 28 characters of the call are compared, open| plus the 22-character address
    // plus |, because 5 + 22 + 1 = 28.
    const std::string text(600, 'L');
    view.AppendLine("前");
    const long start = End();
    view.AppendLink(text.c_str(), "https://localhost/long");
    ClickText(start, start + 2);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].substr(0, 28), "open|https://localhost/long|");

    // Found by the control itself and in no map: its own text, when it is
    // an address.
    view.SetAutoURLDetect(TRUE);
    view.ClearText();
    const std::string longUrl = "https://localhost/" + std::string(600, 'a');
    view.AppendText((longUrl + " 以及 http://localhost/short").c_str());
    // Pumping gives the control time to mark the addresses it detects before they are clicked.
    PumpPending();
    // The long address wraps across several lines, so ClickText clicks 4 pixels right of its first
    // character.
    ClickText(0, 4);
    // The long address is 18 + 600 = 618 characters, followed by a space, two characters and
    // another space, so the short one starts at 618 + 4 = 622.
    const long shortAt = static_cast<long>(longUrl.size()) + 4;
    ClickText(shortAt, shortAt + 4);
    ASSERT_EQ(shell.calls.size(), 3u);
    EXPECT_EQ(shell.calls[1], "open|" + longUrl + "||" + std::to_string(SW_SHOWNORMAL));
    EXPECT_EQ(shell.calls[2], "open|http://localhost/short||" + std::to_string(SW_SHOWNORMAL));
}

TEST_F(RichEditExTest, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    // Only http and https pass, in either letter case; the cases refuse spaces, quotes and a
    // scheme with nothing after it, and the static check must agree with a real click.
    const Case cases[] = {
        {"file:///C:/Windows/system32/calc.exe", false},
        {"C:\\Windows\\system32\\calc.exe", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b.c", false},
        {"http://localhost/a b", false},
        {"http://localhost/\"-x", false},
        {"https://localhost/'x'", false},
        {"http://", false},
        {"HTTPS://localhost/ok", true},
        {"http://localhost/ok?a=1&b=%20", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRichEditEx::IsOpenableAddress(c.url), c.opened) << c.url;
        // Calls and text are cleared each round, so the link starts at character 0 and only this
        // case's call is counted.
        shell.calls.clear();
        view.ClearText();
        view.AppendLink("点我", c.url);
        ClickText(0, 2);
        EXPECT_EQ(shell.calls.size(), c.opened ? 1u : 0u) << c.url;
    }
}

TEST_F(RichEditExTest, PicturesGoInAsObjectsAndABadFileIsAnAnswer) {
    TempDir dir("pic");
    // A missing file and a file that is not a bitmap both return false and add nothing to the
    // text.
    EXPECT_FALSE(view.InsertPictureFile(dir.file("missing.bmp").c_str()));
    ASSERT_TRUE(WriteWholeFile(dir.file("not.bmp"), "not a bitmap"));
    EXPECT_FALSE(view.InsertPictureFile(dir.file("not.bmp").c_str()));
    EXPECT_EQ(Text(), "");

    // A hand-made 4 x 4, 24-bit bitmap: each row is 4 x 3 = 12 bytes, already a multiple of four,
    // so the pixels take 48 bytes after 14 + 40 = 54 bytes of headers, 102 bytes in all; 0x4D42 is
    // 'BM' stored little-endian.
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = 4;
    bih.biHeight = 4;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    BITMAPFILEHEADER bfh{};
    bfh.bfType = 0x4D42;
    bfh.bfOffBits = sizeof bfh + sizeof bih;
    bfh.bfSize = bfh.bfOffBits + 48;
    std::string file(reinterpret_cast<const char*>(&bfh), sizeof bfh);
    file.append(reinterpret_cast<const char*>(&bih), sizeof bih);
    file += std::string(48, '\x7F');
    ASSERT_TRUE(WriteWholeFile(dir.file("face.bmp"), file));
    view.AppendText("笑");
    EXPECT_TRUE(view.InsertPictureFile(dir.file("face.bmp").c_str()));
    // The picture becomes the control's only OLE object; the interface comes with a reference,
    // which Release hands back.
    IRichEditOle* ole = view.GetIRichEditOle();
    ASSERT_NE(ole, nullptr);
    EXPECT_EQ(ole->GetObjectCount(), 1);
    ole->Release();
}

TEST(ColorToolTipTest, HidesOnlyWhenItExistsAndPaintsItsText) {
    C_ColorToolTip tip;
    // Hide on a tooltip that has not been created does nothing and creates no window.
    tip.Hide();  // before Create: nothing
    EXPECT_EQ(tip.GetSafeHwnd(), nullptr);
    ASSERT_TRUE(tip.Create(60, 20, nullptr));
    CRect r;
    tip.GetWindowRect(&r);
    // Created with no owner at 0, 0 with the given 60 x 20 size; it is hidden and topmost.
    EXPECT_EQ(r, CRect(0, 0, 60, 20));
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_TRUE(tip.GetExStyle() & WS_EX_TOPMOST);
    tip.SetText("余额");
    tip.ShowWindow(SW_SHOWNOACTIVATE);
    {
        // The capture lasts only for this block; (0, 0) on the frame and (3, 3) on the background
        // mean the frame is at most 3 pixels wide.
        WindowPicture shot(tip.GetSafeHwnd());
        EXPECT_EQ(shot.PixelAt(0, 0), RGB(0x9B, 0x6E, 0x35));  // the frame
        EXPECT_EQ(shot.PixelAt(3, 3), RGB(0xF9, 0xF9, 0xEE));  // the background
    }
    // The probe reports the tooltip's text in UTF-8.
    EXPECT_NE(ProbeOf(tip.GetSafeHwnd()).find(Utf8("余额")), std::string::npos);
    tip.Hide();
    EXPECT_FALSE(tip.IsWindowVisible());
}

}  // namespace
