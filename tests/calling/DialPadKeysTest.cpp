// The dial pad's keys and number box: inserting and replacing, the location
// line while typing and deleting, the repeating delete key, Enter,
// completion from the list, the rates link and adding the typed number as
// a contact.
#include "CallingFixture.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/SearchComBoxEx.h"
#include "core/ContactDatabase.h"

#include <commctrl.h>

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::SearchComBoxEx;

// One key click on a prepared number box: the text and selection before, the key, and the text and
// selection expected after.
struct InsertCase {
    const char* name;
    const char* before;
    int selStart;
    int selEnd;
    int key;
    const char* after;
    int caretStart;
    int caretEnd;
};

class DialPadKeys : public CallingTest {
protected:
    void SetUp() override {
        CallingTest::SetUp();
        StartLoggedIn();
    }
    std::string Location(const char* number) {
        return Utf8(Main()->LookupNumberLocation(GetAppDirectory() + "mobile\\mobile.sqlite", number));
    }
};

TEST_F(DialPadKeys, AKeyReplacesAWholeSelectionAndElseInsertsAtTheCaret) {
    const InsertCase cases[] = {
        {"empty box", "", 0, 0, CKeyBoard::Key1, "1", 1, 1},
        {"whole number selected", "13800", 0, 5, CKeyBoard::Key1, "1", 1, 1},
        {"caret in the middle", "13800", 2, 2, CKeyBoard::Key1, "131800", 3, 3},
        {"caret at the end", "138", 3, 3, CKeyBoard::KeyHash, "138#", 4, 4},
        {"caret at the start", "138", 0, 0, CKeyBoard::KeyStar, "*138", 1, 1},
        {"part selected: inserted before it, kept selected", "13800", 1, 3, CKeyBoard::Key0, "103800", 2, 4},
    };
    // For the partly selected case, "13800" with 1..3 selected and key 0, the digit goes in at 1
    // giving "103800" and the selection moves one place to 2..4, still over "38".
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is set directly and the selection placed before the key is clicked, so each
        // case starts from its own box and not from the last case's result.
        Pad()->SetNumberText(c.before);
        SetCaret(c.selStart, c.selEnd);
        ClickKey(c.key);
        EXPECT_EQ(c.after, NumberText());
        DWORD start = 0, end = 0;
        ::SendMessageA(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(c.caretStart, static_cast<int>(start));
        EXPECT_EQ(c.caretEnd, static_cast<int>(end));
        // No key press may leave a message in the status line.
        EXPECT_EQ("", Panel("statusLine"));
    }
}

TEST_F(DialPadKeys, TheLocationShowsFromTheFourthKeyAndGoesBelowSevenWhileDeleting) {
    // Idle: the three hints and the rates link.
    EXPECT_TRUE(Shown("hintMobile"));
    EXPECT_TRUE(Shown("hintFixed"));
    EXPECT_TRUE(Shown("hintInternational"));
    EXPECT_TRUE(Shown("ratesLink"));
    EXPECT_FALSE(Shown("locationLine"));
    EXPECT_EQ("", OverlappingTexts());
    // The picture is saved only when the run asks for it.
    SaveShotIfAsked(Main()->GetSafeHwnd(), "dialpad-idle");

    const int keys[] = {CKeyBoard::Key1, CKeyBoard::Key3, CKeyBoard::Key8};
    for (int key : keys) ClickKey(key);
    // At three digits the fixed-line hint and the rates link are gone, and the mobile hint echoes
    // the typed prefix.
    EXPECT_FALSE(Shown("locationLine")) << "three keys";
    EXPECT_FALSE(Shown("hintFixed"));
    EXPECT_FALSE(Shown("ratesLink"));
    EXPECT_EQ(u8"国内手机：138", Panel("hintMobile"));

    ClickKey(CKeyBoard::Key0);
    ASSERT_TRUE(Shown("locationLine")) << "four keys";
    // The expected text comes from the same location database the pad reads, so the check does not
    // depend on that database's contents.
    EXPECT_EQ(Location("1380"), Panel("locationLine"));
    EXPECT_EQ("F2", PanelFont("locationLine"));
    const RECT at = PanelRect("locationLine");
    // Left 105, top 48 and width 190 pin the line's place and size once it takes the hints' place.
    EXPECT_EQ(105, at.left);
    EXPECT_EQ(48, at.top);
    EXPECT_EQ(190, at.right - at.left) << "its size kept";
    EXPECT_FALSE(Shown("hintMobile"));
    EXPECT_FALSE(Shown("hintFixed"));
    EXPECT_FALSE(Shown("hintInternational"));
    EXPECT_FALSE(Shown("ratesLink"));

    for (int key : {CKeyBoard::Key0, CKeyBoard::Key1, CKeyBoard::Key3, CKeyBoard::Key8, CKeyBoard::Key0,
                    CKeyBoard::Key0, CKeyBoard::Key0}) {
        ClickKey(key);
    }
    ASSERT_EQ("13800138000", NumberText());
    // An empty lookup would let the comparison below pass against a blank line, so the database
    // must know this number.
    EXPECT_FALSE(Location("13800138000").empty()) << "the shipped database knows the number";
    EXPECT_EQ(Location("13800138000"), Panel("locationLine"));
    EXPECT_EQ("", OverlappingTexts());
    SaveShotIfAsked(Main()->GetSafeHwnd(), "dialpad-typed");

    // Deleting back: shown down to seven characters, gone at six.
    for (int left = 10; left >= 7; --left) {
        // From eleven characters each delete click takes one, and at ten, nine, eight and seven
        // the location still shows.
        ClickKey(CKeyBoard::DeleteKey);
        EXPECT_EQ(static_cast<size_t>(left), NumberText().size());
        EXPECT_TRUE(Shown("locationLine")) << left << " left";
    }
    // The next delete leaves six characters, and the line is both hidden and emptied.
    ClickKey(CKeyBoard::DeleteKey);
    EXPECT_EQ("138001", NumberText());
    EXPECT_FALSE(Shown("locationLine"));
    EXPECT_EQ("", Panel("locationLine"));
    EXPECT_FALSE(Shown("hintMobile"));

    // Everything selected: the box empties and the idle hints come back.
    SetCaret(0, -1);
    // With the whole text selected, one delete click empties the box and the mobile hint shows its
    // placeholder again.
    ClickKey(CKeyBoard::DeleteKey);
    EXPECT_EQ("", NumberText());
    EXPECT_EQ(u8"国内手机：号码", Panel("hintMobile"));
    EXPECT_TRUE(Shown("hintMobile"));
    EXPECT_TRUE(Shown("hintFixed"));
    EXPECT_TRUE(Shown("hintInternational"));
    EXPECT_TRUE(Shown("ratesLink"));
}

// Typed keys go through the number box's own key handling, unlike the clicked pad keys of the
// tests above.
TEST_F(DialPadKeys, TypedKeysShowTheLocationOfTheTextTheKeyLeaves) {
    Type("138");
    EXPECT_FALSE(Shown("locationLine"));
    EXPECT_EQ(u8"国内手机：138", Panel("hintMobile"));
    Type("00138000");
    ASSERT_EQ("13800138000", NumberText());
    EXPECT_TRUE(Shown("locationLine"));
    EXPECT_EQ(Location("13800138000"), Panel("locationLine"));
    // Backspace with the caret after the fourth digit: the location of what remains.
    SetCaret(4, 4);
    // Caret at 4 in "13800138000": backspace removes the character before it, the first 0, leaving
    // "1380138000".
    PressKey(VK_BACK);
    EXPECT_EQ("1380138000", NumberText());
    EXPECT_EQ(Location("1380138000"), Panel("locationLine"));
    // Delete at the start takes the first digit.
    SetCaret(0, 0);
    PressKey(VK_DELETE);
    EXPECT_EQ("380138000", NumberText());
    EXPECT_EQ(Location("380138000"), Panel("locationLine"));
    // Down to nothing: the hints again.
    SetCaret(0, -1);
    PressKey(VK_BACK);
    EXPECT_EQ("", NumberText());
    EXPECT_TRUE(Shown("hintMobile"));
    EXPECT_EQ(u8"国内手机：号码", Panel("hintMobile"));
    EXPECT_TRUE(Shown("ratesLink"));
    EXPECT_FALSE(Shown("locationLine"));
}

// Counts the delete key's timer ticks the page gets, real or posted.
LRESULT CALLBACK CountDeleteTicks(HWND h, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    // Subclass procedure: data points at an int counter, and every message goes on to the pad so
    // the ticks still delete.
    if (message == WM_TIMER && wParam == CKeyBoard::kDeleteTimer) ++*reinterpret_cast<int*>(data);
    return ::DefSubclassProc(h, message, wParam, lParam);
}

TEST_F(DialPadKeys, HeldDeleteKeyTakesOneCharacterPerTickAndOneOnRelease) {
    // Forty characters leave room for every tick, real or posted, plus the final click.
    const std::string number(40, '7');
    Pad()->SetNumberText(number.c_str());
    int ticks = 0;
    ASSERT_TRUE(::SetWindowSubclass(PadHwnd(), &CountDeleteTicks, 1, reinterpret_cast<DWORD_PTR>(&ticks)));
    const RECT key = RectOf(PadState()["buttons"][CKeyBoard::DeleteKey]);
    const int x = (key.left + key.right) / 2;
    const int y = (key.top + key.bottom) / 2;
    // The press captures the mouse, so any move the system makes meanwhile
    // (Wine makes some of its own) comes here from wherever the real pointer
    // is: it must be on the key, or the key lets go before its release.
    POINT onScreen{x, y};
    ::ClientToScreen(PadHwnd(), &onScreen);
    ASSERT_TRUE(::SetCursorPos(onScreen.x, onScreen.y));
    PostMouse(PadHwnd(), WM_MOUSEMOVE, x, y);
    PostMouse(PadHwnd(), WM_LBUTTONDOWN, x, y);
    // The snapshot lists the pad's running timers; the repeat must use the delete timer id with a
    // 150 ms period.
    bool repeatTimer = false;
    const Json::Value snapshot = Snapshot(PadHwnd());
    for (const Json::Value& timer : snapshot["timers"]) {
        repeatTimer |= timer["id"].asInt() == CKeyBoard::kDeleteTimer && timer["elapse"].asInt() == 150;
    }
    EXPECT_TRUE(repeatTimer) << "a 150 ms repeat while the key is held";
    EXPECT_EQ(1, PadState()["deleteRepeating"].asInt());
    // Six ticks are posted instead of waited for, so the count does not depend on timing; real
    // ticks may still add to it.
    for (int i = 0; i < 6; ++i) ::PostMessageA(PadHwnd(), WM_TIMER, CKeyBoard::kDeleteTimer, 0);
    PumpPending();
    PostMouse(PadHwnd(), WM_LBUTTONUP, x, y);
    ::RemoveWindowSubclass(PadHwnd(), &CountDeleteTicks, 1);

    // At least six, since the real timer may also fire while the key is held; with exactly six the
    // box ends at 40 - 6 - 1 = 33 characters.
    EXPECT_GE(ticks, 6);
    EXPECT_EQ(number.size() - ticks - 1, NumberText().size()) << "one per tick and one for the click";
    EXPECT_EQ(0, PadState()["deleteRepeating"].asInt());
    const Json::Value after = Snapshot(PadHwnd());
    for (const Json::Value& timer : after["timers"]) {
        EXPECT_NE(CKeyBoard::kDeleteTimer, timer["id"].asInt()) << "the repeat ends with the release";
    }
}

// The outcome is queued for the number before dialling; Enter takes the charged route, whose
// invite carries the number behind the 93 prefix, and the busy far end shows the dial failure
// text.
TEST_F(DialPadKeys, EnterInTheNumberBoxPlacesAChargedCall) {
    QueueOutcome("busy", "13612345679", 0);
    Type("13612345679");
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitSipLog("invite", 1));
    EXPECT_EQ("9313612345679", SipLog("invite")[0]["dialled"].asString());
    EXPECT_EQ(1, PadState()["chargedRoute"].asInt());
    EXPECT_TRUE(WaitState(u8"拨号失败，请重试！"));
}

// Dialling the account's own number is refused, leaving a status message and a location line for
// the logout to clear.
TEST_F(DialPadKeys, ALogoutLeavesTheNextAccountAnIdlePad) {
    // What the last account left on the pad: a refusal, and the home line of
    // the number it was about.
    Type(kAccount);
    PressKey(VK_RETURN);
    ASSERT_EQ(u8"抱歉，您不能拨打本机号码！", Panel("statusLine"));
    ASSERT_TRUE(Shown("locationLine"));

    Host()->Logout();
    EXPECT_EQ("", NumberText());
    EXPECT_EQ("", Panel("statusLine"));
    EXPECT_FALSE(Shown("locationLine")) << Panel("locationLine");
    EXPECT_TRUE(Shown("hintMobile"));
    EXPECT_TRUE(Shown("hintFixed"));
    EXPECT_TRUE(Shown("hintInternational"));
    EXPECT_TRUE(Shown("ratesLink"));
}

TEST_F(DialPadKeys, ATypedNumberCompletesFromTheListButBackspaceNeverDoes) {
    HWND box = ::GetDlgItem(PadHwnd(), CKeyBoard::IDC_NUMBER_BOX);
    // The contact editor adds saved numbers to the box's list.
    ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("13912345678"));
    ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("13800138000"));
    // "1391" matches only the first entry, so the box fills to "13912345678" and selects positions
    // 4 to 11, the part not typed.
    Type("1391");
    EXPECT_EQ("13912345678", NumberText());
    DWORD start = 0, end = 0;
    ::SendMessageA(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(4u, start) << "the completed part is selected";
    EXPECT_EQ(11u, end);
    // The next key replaces the completion.
    Type("9");
    // The typed 9 replaced the selected completion, giving "13919".
    EXPECT_EQ("13919", NumberText());

    // Backspace back to a prefix of the other entry completes nothing.
    Pad()->SetNumberText("1380");
    // "138" is a prefix of "13800138000", yet backspace must leave it as it is, with completion
    // switched off.
    SetCaret(4, 4);
    PressKey(VK_BACK);
    EXPECT_EQ("138", NumberText());
    EXPECT_FALSE(PadState()["autoCompleteOn"].asBool());
    SetCaret(0, 0);
    // Delete at the start likewise takes one digit without completing.
    PressKey(VK_DELETE);
    EXPECT_EQ("38", NumberText());
}

// A click five pixels inside the link's corner; the recording shell must get exactly one open of
// the web base plus "feilv/", shown normally.
TEST_F(DialPadKeys, TheRatesLinkOpensTheRatesPageOnTheWebBase) {
    const RECT link = RectOf(PadState()["ratesLink"]);
    ClickAt(PadHwnd(), link.left + 5, link.top + 5);
    ASSERT_EQ(1u, shell_.opened.size());
    EXPECT_EQ(std::string(Main()->WebBase().GetString()) + "feilv/", shell_.opened[0]);
    EXPECT_EQ("open", shell_.operations[0]);
    EXPECT_EQ(SW_SHOWNORMAL, shell_.shows[0]);
}

TEST_F(DialPadKeys, TheAddKeyAddsTheTypedNumberAsAContact) {
    // The account's contacts come down at login; the new one joins them.
    ASSERT_TRUE(WaitFor([this] { return Main()->SyncsFinished() > 0; })) << "no contact download";
    // The count before adding, taken after the login download so it already holds the account's
    // contacts.
    const int listed = Inside(Main()).ContactPage()->ContactCount();
    Type("13612345699");
    ClickKey(CKeyBoard::AddContactKey);
    Kestrin::UI::Dialogs::KNSearcherDialog* editor = Main()->ContactEditor();
    ASSERT_TRUE(editor->IsWindowVisible());
    CString title;
    editor->GetWindowText(title);
    EXPECT_EQ(u8"添加联系人", Utf8(title));
    EXPECT_EQ("13612345699", Utf8(editor->GetNumberText()));
    EXPECT_TRUE(editor->IsAddMode());
    EXPECT_FALSE(editor->IsGroupMode());
    EXPECT_FALSE(editor->IsRenameMode());
    // The editor is placed from the pad's client area in screen coordinates: 5 left of its left
    // edge, 250 above its bottom, 300 by 150.
    CRect page;
    Pad()->GetClientRect(&page);
    Pad()->ClientToScreen(&page);
    CRect placed;
    editor->GetWindowRect(&placed);
    EXPECT_EQ(page.left - 5, placed.left);
    EXPECT_EQ(page.bottom - 250, placed.top);
    EXPECT_EQ(300, placed.Width());
    EXPECT_EQ(150, placed.Height());

    // Named and saved, the contact is stored with the number's home and
    // listed, and the number box offers the number from then on.
    ::SetWindowTextW(Inside(editor).NameEdit().GetSafeHwnd(), L"王小明");
    const CRect ok = editor->GetButton(Kestrin::UI::Dialogs::KNSearcherDialog::OkButton).m_rect;
    ClickAt(editor->GetSafeHwnd(), ok.CenterPoint().x, ok.CenterPoint().y);
    // The book answers the save off this thread; the editor goes once it has.
    EXPECT_TRUE(WaitFor([&] { return !editor->IsWindowVisible(); }));
    // The notice box must stay hidden after the save; its first line is printed if it does not.
    EXPECT_FALSE(Host()->GetNoticeBox()->IsWindowVisible()) << Utf8(Host()->GetNoticeBox()->GetLine(0));
    const auto stored = Main()->GetContactDatabase()->FindContactsByPhone("13612345699");
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ(u8"王小明", Utf8(stored[0]->name));
    EXPECT_EQ(Utf8(Main()->LookupNumberLocation(GetAppDirectory() + "mobile\\mobile.sqlite", "13612345699")),
              Utf8(stored[0]->area));
    EXPECT_EQ(0, stored[0]->type);
    EXPECT_EQ(listed + 1, Inside(Main()).ContactPage()->ContactCount());
    HWND box = ::GetDlgItem(PadHwnd(), CKeyBoard::IDC_NUMBER_BOX);
    // CB_FINDSTRINGEXACT from -1 searches the whole list; the new number must now be an entry, so
    // typing all but its last digit completes it.
    EXPECT_NE(CB_ERR, ::SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>("13612345699")));
    Pad()->SetNumberText("");
    Type("1361234569");
    EXPECT_EQ("13612345699", NumberText()) << "completed from the list";
}

// One key on a given text and selection: the text the key leaves and whether completion may
// follow.
struct EditedCase {
    const char* name;
    UINT key;
    const char* text;
    int start;
    int end;
    const char* edited;
    bool completes;
};

// completes starts as the opposite of the expected value, so the check fails unless EditedTextFor
// sets it; backspace on 1..3 of "13800" drops "38" for "100", and a key that edits nothing, like
// 'A', returns the previous text it was given.
TEST(SearchComBoxExEditedText, IsTheTextTheKeyLeaves) {
    const EditedCase cases[] = {
        {"backspace at the end", VK_BACK, "13800", 5, 5, "1380", false},
        {"backspace at the start", VK_BACK, "13800", 0, 0, "13800", false},
        {"backspace in the middle", VK_BACK, "13800", 2, 2, "1800", false},
        {"backspace on a selection", VK_BACK, "13800", 1, 3, "100", false},
        {"delete at the end", VK_DELETE, "13800", 5, 5, "13800", false},
        {"delete at the start", VK_DELETE, "13800", 0, 0, "3800", false},
        {"delete in the middle", VK_DELETE, "13800", 2, 2, "1300", false},
        {"digit at the caret", '7', "13800", 2, 2, "137800", true},
        {"keypad digit", VK_NUMPAD4, "138", 3, 3, "1384", true},
        {"digit over a completion", '0', "13800138000", 4, 11, "13800", true},
        {"another key leaves it", 'A', "13800", 5, 5, "previous", true},
    };
    for (const EditedCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool completes = !c.completes;
        EXPECT_EQ(c.edited,
                  std::string(SearchComBoxEx::EditedTextFor(c.key, c.text, c.start, c.end, "previous", &completes)));
        EXPECT_EQ(c.completes, completes);
    }
}

// Every virtual-key code from 0 to 255 is tried: only '0' to '9' and the keypad digits map to
// text, VK_NUMPAD4 to "4", and all others to an empty text.
TEST(CKeyBoardKeyToText, DigitsAndKeypadDigitsOnly) {
    for (int vk = 0; vk < 256; ++vk) {
        const std::string text = CKeyBoard::KeyToText(vk).GetString();
        if (vk >= '0' && vk <= '9') {
            EXPECT_EQ(std::string(1, static_cast<char>(vk)), text);
        } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
            EXPECT_EQ(std::string(1, static_cast<char>('0' + vk - VK_NUMPAD0)), text);
        } else {
            EXPECT_EQ("", text) << vk;
        }
    }
}

}  // namespace
