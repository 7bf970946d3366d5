// The dial pad's page: its keys, the number box, the location display while
// the user types, the repeating delete key, the rates link and the contact
// editor's key.
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "Kestrin.UI.Controls/DoubleClickPress.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/ICallControl.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/Shared/PageDrag.h"
#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"
#include "skin/SkinManager.h"

#include <afx/AfxDoubleClick.h>
#include <afx/CDC.h>
#include <afx/CDataExchange.h>
#include <afx/HandleOwners.h>
#include <afx/IShellLauncher.h>

#include <cstring>


namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// The idle hint. ShowTypedNumber puts the prefix below in front of the typed number, and
// ShowIdleHints puts this text back.
const char kHintMobile[] = "国内手机：号码";
const char kHintMobilePrefix[] = "国内手机：";
// The delete key's area: a press there starts the repeat.
const CRect kDeleteArea(230, 105, 276, 135);

// One row per digit key. CreateControls uses the size and image, LayoutControls the position, and
// OnButtonClick the text through DigitOf.
struct KeyRow {
    int index;
    int width;
    int height;
    const char* image;  // "<image>_up.png" for normal and hover, "<image>_down.png" pressed
    int x;
    int y;
    const char* text;   // what AppendDigit inserts
};

// The keys are laid out in three columns at x 2, 94 and 185, and in four rows at y 135, 178, 221
// and 263.
const KeyRow kDigitKeys[] = {
    {CKeyBoard::Key1, 91, 42, "num_1", 2, 135, "1"},      {CKeyBoard::Key4, 91, 42, "num_4", 2, 178, "4"},
    {CKeyBoard::Key7, 91, 41, "num_7", 2, 221, "7"},      {CKeyBoard::KeyStar, 91, 42, "num_xing", 2, 263, "*"},
    {CKeyBoard::Key2, 90, 42, "num_2", 94, 135, "2"},     {CKeyBoard::Key5, 90, 42, "num_5", 94, 178, "5"},
    {CKeyBoard::Key8, 90, 41, "num_8", 94, 221, "8"},     {CKeyBoard::Key0, 90, 42, "num_0", 94, 263, "0"},
    {CKeyBoard::Key3, 91, 42, "num_3", 185, 135, "3"},    {CKeyBoard::Key6, 91, 42, "num_6", 185, 178, "6"},
    {CKeyBoard::Key9, 91, 41, "num_9", 185, 221, "9"},    {CKeyBoard::KeyHash, 91, 42, "num_jing", 185, 263, "#"},
};

// A linear search of the table. It returns null for every index that is not a digit key, which
// lets OnButtonClick send the other keys to its switch.
const char* DigitOf(int index) {
    for (const KeyRow& key : kDigitKeys) {
        if (key.index == index) return key.text;
    }
    return nullptr;
}

// Where a panel's text lands as it draws it: wrapped in its rectangle's
// width, in its font.
CRect InkedRect(CDC& dc, const Controls::KNTextPanel& panel) {
    // The panel's font is selected for the measurement; a panel without a font is measured in the
    // device context's current font.
    HDC h = dc.GetSafeHdc();
    afx::ScopedSelect font(h, panel.m_pFont != nullptr ? panel.m_pFont->GetSafeHandle() : nullptr);
    CRect box(panel.m_rect.left, panel.m_rect.top, panel.m_rect.right, panel.m_rect.top);
    // DT_CALCRECT only measures: starting from a box of zero height, the call moves its bottom
    // down to the height that the wrapped text takes.
    DrawTextA(h, panel.m_text, panel.m_text.GetLength(), &box, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
    return box;
}

}  // namespace

BEGIN_MESSAGE_MAP(CKeyBoard, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK_AS_PRESS()
    ON_WM_CAPTURECHANGED()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CKeyBoard::CKeyBoard(ICallControl& calls, CWnd* parent) : KNDialog(IDD, parent), m_callRole(calls) {}

CKeyBoard::~CKeyBoard() = default;

// This binds the dialog's controls to their members; m_numberBox works only after this has run.
void CKeyBoard::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_HIDDEN_1065, m_static1065);
    DDX_Control(dx, IDC_HIDDEN_1066, m_static1066);
    DDX_Control(dx, IDC_DURATION_STATIC, m_durationStatic);
    DDX_Control(dx, IDC_DURATION_LABEL_STATIC, m_durationLabelStatic);
    DDX_Control(dx, IDC_NUMBER_BOX, m_numberBox);
}

BOOL CKeyBoard::OnInitDialog() {
    CDialog::OnInitDialog();
    // The page paints over its whole client area: the number box keeps its own.
    ModifyStyle(0, WS_CLIPCHILDREN);
    // CreateControls must run before LayoutControls, which moves the buttons it creates. When
    // m_picturesLater is set, the images are loaded on the first paint instead.
    CreateControls();
    if (!m_picturesLater) LoadSkinImages();
    LayoutControls();
    m_numberBox.SetBoldFont(120);
    return TRUE;
}

void CKeyBoard::CreateControls() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    const CString normal = skin->WndBtnNormalDefaultImage;
    const CString over = skin->WndBtnNormalOverImage;
    const CString down = skin->WndBtnNormalDownImage;

    for (const KeyRow& key : kDigitKeys) {
        const CString image = key.image;
        // A digit key uses its _up image for both the normal and the hover look.
        m_buttons[key.index].Create(key.index, "", CRect(0, 0, key.width, key.height), image + "_up.png",
                                    image + "_up.png", image + "_down.png");
    }
    // Buttons outside the page, and 18, which is never shown: made and added
    // as the page always had them; none of them does anything.
    m_buttons[0].Create(0, "", CRect(0, 0, 26, 17), "", "", "");
    m_buttons[1].Create(1, "", CRect(0, 0, 26, 17), "", "", "");
    m_buttons[7].Create(7, "取消", CRect(0, 0, 76, 24), "", "", "");
    m_buttons[8].Create(8, "应用", CRect(0, 0, 76, 24), "", "", "");
    m_buttons[SpareKey].Create(SpareKey, "", CRect(0, 0, 91, 39), "", "", "");
    m_buttons[FreeCallKey].Create(FreeCallKey, "", CRect(0, 0, 136, 39), "dial_free_up.png", "dial_free_up.png",
                                  "dial_free_down.png");
    m_buttons[ChargedCallKey].Create(ChargedCallKey, "", CRect(0, 0, 136, 39), "dial_charge_up.png",
                                     "dial_charge_up.png", "dial_charge_down.png");
    m_buttons[HangUpKey].Create(HangUpKey, "", CRect(0, 0, 272, 38), "Hung_up.png", "Hung_up.png", "Hung_down.png");
    m_buttons[DeleteKey].Create(DeleteKey, "", CRect(0, 0, 40, 35), "Button_delete_up.png", "Button_delete_up.png",
                                "Button_delete_down.png");
    m_buttons[AddContactKey].Create(AddContactKey, "", CRect(0, 0, 40, 35), "Button_add_up.png",
                                    "Button_add_up.png", "Button_add_down.png");
    m_buttons[RatingGood].Create(RatingGood, "顺利流畅", CRect(0, 0, 55, 22), normal, over, down);
    m_buttons[RatingFair].Create(RatingFair, "效果一般", CRect(0, 0, 55, 22), normal, over, down);
    m_buttons[RatingBad].Create(RatingBad, "无法通话", CRect(0, 0, 55, 22), normal, over, down);
    // Made and never added: neither drawn nor clicked.
    m_buttons[25].Create(25, "A", CRect(200, 40, 220, 58), normal, over, down);
    m_buttons[26].Create(26, "B", CRect(200, 57, 220, 75), normal, over, down);
    m_buttons[27].Create(27, "C", CRect(200, 74, 220, 92), normal, over, down);
    // Indexes 0 up to RatingBad are added to the collection, which draws them and routes clicks to
    // them.
    for (int i = 0; i <= RatingBad; ++i) m_buttonCollection.Add(&m_buttons[i]);
    HostControls(m_buttonCollection, this);

    const BYTE pitch = 0x20;
    m_fontF1.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, pitch, "宋体");
    m_fontF2.CreateFont(22, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, pitch, "宋体");
    m_fontF3.CreateFont(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, pitch, "宋体");
    m_fontF4.CreateFont(18, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, pitch, "Arial");

    struct PanelRow {
        Controls::KNTextPanel* panel;
        const char* text;
        CRect rect;
        COLORREF colour;
        CFont* font;
        bool shown;
    };
    // Each row gives a panel's starting text, rectangle, colour, font and whether it is shown.
    // m_index follows the order of the rows, from 0 to 9.
    const PanelRow panels[] = {
        {&nameLine, "", CRect(0, 30, 390, 50), 0, &m_fontF2, true},
        {&stateLine, "", CRect(0, 55, 120, 75), 0xA7A7A7, &m_fontF1, true},
        {&locationLine, "", CRect(5, 48, 195, 73), 0, &m_fontF2, false},
        {&durationLabel, "通话时间", CRect(0, 68, 70, 88), 0xA7A7A7, &m_fontF1, false},
        {&durationLine, "00:00:00", CRect(0, 70, 90, 90), 0xA7A7A7, &m_fontF1, false},
        {&hintMobile, kHintMobile, CRect(5, 28, 195, 48), 0x808080, &m_fontF1, true},
        {&hintFixed, "国内固话：区号+号码", CRect(5, 48, 195, 68), 0x808080, &m_fontF1, true},
        {&hintInternational, "国际电话：00+国家代码+号码", CRect(5, 68, 195, 88), 0x808080, &m_fontF1, true},
        {&ratingPrompt, "通话结束，请为本次通话打分", CRect(60, 28, 250, 48), 0, &m_fontF3, false},
        {&statusLine, "", CRect(5, 88, 195, 108), 0, &m_fontF1, true},
    };
    int index = 0;
    for (const PanelRow& row : panels) {
        row.panel->m_index = index++;
        row.panel->m_text = row.text;
        row.panel->m_rect = row.rect;
        row.panel->m_textColor = row.colour;
        row.panel->m_pFont = row.font;
        row.panel->m_state = row.shown ? Controls::KNTextPanel::Normal : Controls::KNTextPanel::Hidden;
    }

    // The rates link sits at (220, 68), 76 by 15 pixels, to the right of the hints.
    ratesLink.Create(kRatesLink, "Vonari费率", 220, 68, 76, 15, 0x808080);
    m_linkCollection.Add(&ratesLink);
    HostControls(m_linkCollection, this);
    m_linkCollection.ApplySkin(skin);
}

void CKeyBoard::LoadSkinImages() {
    // Loaded once: the page does not follow skin changes.
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadSkinPicture(skin->ChildWndBackground, m_background);
    m_buttonCollection.ApplySkin(skin);
    // This flag stops OnPaint from loading the images again.
    m_picturesLoaded = true;
}

void CKeyBoard::LayoutControls() {
    for (const KeyRow& key : kDigitKeys) m_buttons[key.index].MoveTo(key.x, key.y);
    m_buttons[0].MoveTo(590, 2);
    m_buttons[1].MoveTo(617, 2);
    m_buttons[7].MoveTo(566, 395);
    m_buttons[8].MoveTo(488, 395);
    // FreeCallKey and ChargedCallKey together span x 2 to 274 at y 305. HangUpKey, 272 wide at the
    // same place, covers both and starts hidden, as SpareKey and the three rating buttons do.
    m_buttons[SpareKey].MoveTo(185, 305);
    m_buttons[FreeCallKey].MoveTo(2, 305);
    m_buttons[ChargedCallKey].MoveTo(138, 305);
    m_buttons[HangUpKey].MoveTo(2, 305);
    // The delete key's top-left corner matches kDeleteArea, so a press on the key falls inside the
    // area that starts the repeat.
    m_buttons[DeleteKey].MoveTo(230, 105);
    m_buttons[AddContactKey].MoveTo(5, 105);
    m_buttons[RatingGood].MoveTo(30, 55);
    m_buttons[RatingFair].MoveTo(110, 55);
    m_buttons[RatingBad].MoveTo(190, 55);
    for (int hidden : {static_cast<int>(SpareKey), static_cast<int>(HangUpKey), static_cast<int>(RatingGood),
                       static_cast<int>(RatingFair), static_cast<int>(RatingBad)}) {
        m_buttons[hidden].Hide();
    }
    if (m_numberBox.GetSafeHwnd() != nullptr) {
        // The number box goes at (48, 110), 180 by 23, between the add-contact key, which ends at
        // x 45, and the delete key at x 230.
        m_numberBox.SetWindowPos(nullptr, 48, 110, 180, 23, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// ---- clicks

void CKeyBoard::OnButtonClick(int index) {
    // This drops buttons 0 and 1 and any index above RatingBad. Buttons 7, 8 and SpareKey pass
    // this check but fall to the default case.
    if (index < 2 || index > RatingBad) return;
    if (const char* digit = DigitOf(index)) {
        AppendDigit(digit);
        return;
    }
    switch (index) {
    case FreeCallKey:
        FreeCall();
        break;
    case ChargedCallKey:
        ChargedCall();
        break;
    case HangUpKey:
        HangUp();
        m_callRole.HideHostNotice();
        break;
    case DeleteKey:
        DeleteLastDigit();
        break;
    case AddContactKey:
        OpenContactEditor();
        break;
    case RatingGood:
    case RatingFair:
    case RatingBad:
        HideRatingPanel();
        // The rating buttons send the scores 3, 2 and 1, from good to bad.
        SendCallQuality(index == RatingGood ? 3 : index == RatingFair ? 2 : 1);
        break;
    default:
        break;
    }
}

void CKeyBoard::OnTextLinkClick(int index) {
    if (index != kRatesLink) return;
    CString address;
    // The address is the base that m_callRole returns with "feilv/" added. m_pagesOpened counts
    // these openings for the probe.
    address.Format("%sfeilv/", m_callRole.WebBase().GetString());
    ++m_pagesOpened;
    AfxShellExecute(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

void CKeyBoard::OpenContactEditor() {
    KNSearcherDialog* editor = m_callRole.ContactEditor();
    // Nothing happens when there is no editor or its window is not created.
    if (editor == nullptr || editor->GetSafeHwnd() == nullptr) return;
    CRect rect;
    GetClientRect(&rect);
    ClientToScreen(&rect);
    editor->SetWindowText("添加联系人");
    editor->EnterAddContactMode(GetNumberText());
    editor->Invalidate();
    // The editor is placed against the page's lower-left corner in screen coordinates. Example: if
    // the client area's left is 100 and its bottom is 500 on screen, the editor takes the
    // rectangle from (95, 250), 300 by 150.
    ShowPopupAt(*editor, GetSafeHwnd(), CRect(CPoint(rect.left - 5, rect.bottom - 250), CSize(300, 150)));
}

// ---- the number box

void CKeyBoard::SetNumberText(const CString& number) {
    if (m_numberBox.GetSafeHwnd() == nullptr) return;
    // Written by the program, not typed: nothing to complete.
    m_numberBox.autoCompleteOn = false;
    m_numberBox.SetWindowText(number);
    m_numberBox.SetEditSel(number.GetLength(), number.GetLength());
    m_numberBox.editedText = number;
}

void CKeyBoard::ShowNumber(const CString& number) {
    SetNumberText(number);
    SetStatusText("");
    // During a call, or while the call texts are locked, only the box changes and the hints stay
    // as they are.
    if (InCall() || callTextsLocked) return;
    if (number.IsEmpty()) {
        ShowIdleHints();
    } else {
        ShowTypedNumber(number, true);
    }
    InvalidateCallTexts();
}

void CKeyBoard::ForgetAccountsNumbers() {
    if (m_numberBox.GetSafeHwnd() != nullptr) m_numberBox.ResetContent();
}

CString CKeyBoard::GetNumberText() const {
    CString text;
    if (m_numberBox.GetSafeHwnd() != nullptr) m_numberBox.GetWindowText(text);
    return text;
}

CString CKeyBoard::KeyToText(int virtualKey) {
    // The virtual-key codes for the top-row digits equal their characters. Numpad keys are mapped
    // by their offset, so VK_NUMPAD5 gives "5". Every other key, '*' and '#' included, gives the
    // empty text.
    if (virtualKey >= '0' && virtualKey <= '9') return CString(static_cast<char>(virtualKey));
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) {
        return CString(static_cast<char>('0' + virtualKey - VK_NUMPAD0));
    }
    return CString();
}

bool CKeyBoard::InCall() const { return m_callRole.IsInCall(); }

CString CKeyBoard::LocationDatabasePath() const { return GetAppDirectory() + "mobile\\mobile.sqlite"; }

CString CKeyBoard::LookUpLocation(const CString& number) const {
    return m_callRole.LookupNumberLocation(LocationDatabasePath(), number);
}

void CKeyBoard::ShowLocationOf(const CString& number) {
    locationLine.m_pFont = &m_fontF2;
    locationLine.m_text = LookUpLocation(number);
    // The location line moves to x 105, to the right of its starting x 5, and uses the large font.
    locationLine.MoveTo(105, 48);
    locationLine.Show();
}

void CKeyBoard::ShowTypedNumber(const CString& number, bool lookUp) {
    hintMobile.m_text = kHintMobilePrefix + number;
    // hintMobile gets the typed number but stays hidden, as do the other hints and the rates link.
    hintMobile.m_state = Controls::KNTextPanel::Hidden;
    hintFixed.m_state = Controls::KNTextPanel::Hidden;
    hintInternational.m_state = Controls::KNTextPanel::Hidden;
    ratesLink.m_linkState = Controls::KNTextLink::LinkHidden;
    // When lookUp is false the location line is left alone, so the caller can decide it.
    if (!lookUp) return;
    // The location is looked up from four characters on; with three or fewer it is cleared and
    // hidden.
    if (number.GetLength() > 3) {
        ShowLocationOf(number);
    } else {
        locationLine.m_text.Empty();
        locationLine.m_state = Controls::KNTextPanel::Hidden;
    }
}

void CKeyBoard::ShowIdleHints() {
    hintMobile.m_text = kHintMobile;
    hintMobile.Show();
    hintFixed.Show();
    hintInternational.Show();
    ratesLink.Show();
    locationLine.m_state = Controls::KNTextPanel::Hidden;
}

void CKeyBoard::AppendDigit(const CString& key) {
    SetStatusText("");
    CString text = GetNumberText();
    const DWORD selection = m_numberBox.GetSafeHwnd() != nullptr ? m_numberBox.GetEditSel() : 0;
    // The selection is packed with the start in the low word and the end in the high word. When
    // the box does not exist, both are 0.
    int start = LOWORD(selection);
    int end = HIWORD(selection);
    // A fully selected number is replaced by the key; this includes an empty box with the caret at
    // 0. Otherwise the key is inserted at the selection start. Example: "1234" with the caret at 2
    // and key 5 gives "12534" and moves the caret to 3.
    if (start == 0 && end == text.GetLength()) {
        text = key;
    } else {
        text.Insert(start, key);
    }
    if (m_numberBox.GetSafeHwnd() != nullptr) {
        m_numberBox.autoCompleteOn = false;
        m_numberBox.SetWindowText(text);
        m_numberBox.editedText = text;
        m_numberBox.SetFocus();
        m_numberBox.SetEditSel(start + 1, end + 1);
    }
    if (!InCall() && !callTextsLocked) {
        ShowTypedNumber(text, true);
        InvalidateCallTexts();
    }
    // The key pressed is the digit the far end hears, wherever the caret is.
    if (InCall()) {
        // key[0] is the single character that the digit key's text holds.
        m_callRole.SendDtmf(key[0]);
    }
}

void CKeyBoard::DeleteLastDigit() {
    CString text = GetNumberText();
    // The selection is read before SetStatusText, and the method returns without changes during a
    // call or while the texts are locked.
    const DWORD selection = m_numberBox.GetSafeHwnd() != nullptr ? m_numberBox.GetEditSel() : 0;
    int start = LOWORD(selection);
    int end = HIWORD(selection);
    SetStatusText("");
    if (InCall() || callTextsLocked) return;

    const int length = text.GetLength();
    // An empty box with the caret at 0 also lands here, since 0 equals its length; it is cleared
    // again and the idle hints return.
    if (start == 0 && end == length) {
        SetNumberText("");
        ShowIdleHints();
        InvalidateCallTexts();
        return;
    }
    if (start != end) {
        // Part of the number selected: the key takes the selection away.
        text.Delete(start, end - start);
        end = start;
    } else if (start > 0) {
        // With a caret and no selection, the character before the caret goes. Example: "13912"
        // with the caret at 5 gives "1391" with the caret at 4.
        text.Delete(start - 1, 1);
        --start;
        --end;
    } else {
        return;  // the caret before the first character
    }
    m_numberBox.autoCompleteOn = false;
    m_numberBox.SetWindowText(text);
    m_numberBox.editedText = text;
    m_numberBox.SetFocus();
    m_numberBox.SetEditSel(start, end);

    // ShowTypedNumber shows the location from four characters on, and the check below hides it
    // again under seven. So deleting from eight characters down to seven keeps the location, and
    // it is hidden at six.
    ShowTypedNumber(text, true);
    // While deleting, the location stays only from seven characters on.
    if (text.GetLength() < 7) {
        locationLine.m_text.Empty();
        locationLine.m_state = Controls::KNTextPanel::Hidden;
    }
    if (text.IsEmpty()) ShowIdleHints();
    InvalidateCallTexts();
}

BOOL CKeyBoard::PreTranslateMessage(MSG* msg) {
    // A contact's call icon brings the pad up under the pointer: the rest of
    // that double-click presses no key.
    if (Controls::EndsDoubleClickBegunElsewhere(*msg, GetSafeHwnd())) return TRUE;
    if (msg->message == WM_KEYDOWN) {
        const UINT key = static_cast<UINT>(msg->wParam);
        // Enter places a charged call, as the charged call key does.
        if (key == VK_RETURN) {
            OnButtonClick(ChargedCallKey);
        } else if ((key == VK_BACK || key == VK_DELETE || !KeyToText(static_cast<int>(key)).IsEmpty()) &&
                   !callTextsLocked && !InCall()) {
            // The box worked out the text this key leaves before the key reached it.
            const CString pending = m_numberBox.GetEditedText();
            ShowTypedNumber(pending, false);
            if (pending.GetLength() >= 4) {
                ShowLocationOf(pending);
            } else if (pending.IsEmpty()) {
                ShowIdleHints();
            }
            InvalidateCallTexts();
        }
    } else if (msg->message == WM_CHAR && InCall() && IsNumberBoxMessage(*msg)) {
        // A digit typed during the call is heard as a clicked key is.
        const char typed = static_cast<char>(msg->wParam);
        // strchr also finds the terminating '\0' of its search text, which is why a zero character
        // is checked for separately.
        if (std::strchr("0123456789*#", typed) != nullptr && typed != '\0') m_callRole.SendDtmf(typed);
    } else if (msg->message == WM_KEYUP && EditsNumber(static_cast<UINT>(msg->wParam)) &&
               !GetNumberText().IsEmpty()) {
        // Enter's own key-up must leave the refusal it brought up.
        SetStatusText("");
    }
    return KNDialog::PreTranslateMessage(msg);
}

bool CKeyBoard::IsNumberBoxMessage(const MSG& msg) const {
    const HWND box = m_numberBox.GetSafeHwnd();
    // The box's own child windows count too, so characters typed into the box's edit part are
    // recognised.
    return box != nullptr && (msg.hwnd == box || ::IsChild(box, msg.hwnd));
}

// Like KeyToText, this accepts the digit keys, with Backspace, Delete and the numpad's multiply
// key added.
bool CKeyBoard::EditsNumber(UINT virtualKey) {
    return virtualKey == VK_BACK || virtualKey == VK_DELETE || virtualKey == VK_MULTIPLY ||
           !KeyToText(static_cast<int>(virtualKey)).IsEmpty();
}

void CKeyBoard::InvalidateCallTexts() {
    if (GetSafeHwnd() == nullptr) return;
    const Dravo::UI::DRControl* texts[] = {&nameLine,  &durationLine, &hintMobile,    &hintInternational,
                                           &hintFixed, &ratesLink,    &durationLabel, &locationLine};
    // Only these texts' rectangles are invalidated, without erase, because DrawBackground repaints
    // the whole page into the memory context.
    for (const Dravo::UI::DRControl* control : texts) InvalidateRect(&control->m_rect, FALSE);
}

// ---- mouse, timer, painting

void CKeyBoard::OnLButtonDown(UINT flags, CPoint point) {
    const Controls::KNButton* under = m_buttonCollection.HitTest(point);
    // -1 stands for a press that is on no button.
    const int key = under != nullptr ? under->m_index : -1;
    const int firstKey = m_lastPressKey;
    // The key under this press is remembered for the next one, so a double-click's second press
    // can be compared with its first.
    m_lastPressKey = key;
    const bool second = AfxIsDoubleClickPress(GetSafeHwnd());
    // A button that the first click put under the pointer (挂断 where 免费通话
    // was, and back; the rates link where 无法通话 was) is not pressed by
    // the rest of that double-click.
    if (second && key != firstKey) return;
    if (m_buttonCollection.OnLButtonDown(point)) {
        // The release comes here wherever the pointer went, so a press never
        // outlives it (the delete key's repeat above all).
        SetCapture();
        if (kDeleteArea.PtInRect(point) && !deleteRepeating) {
            // deleteRepeating guards against a second timer, and the tick count starts again from
            // 0 for each repeat.
            m_deleteTimer = SetTimer(kDeleteTimer, kDeleteRepeatMs, nullptr);
            deleteRepeating = 1;
            m_deleteTicks = 0;
        }
        return;
    }
    // Links get the press only when no button took it; otherwise it goes to the base handler.
    if (m_linkCollection.HitTest(point) != nullptr) {
        m_linkCollection.OnLButtonDown(point);
        return;
    }
    KNDialog::OnLButtonDown(flags, point);
}

void CKeyBoard::OnLButtonUp(UINT flags, CPoint point) {
    // The collection finishes the button's click first, and then any delete repeat stops.
    m_buttonCollection.OnLButtonUp(point);
    StopDeleteRepeat();
    KNDialog::OnLButtonUp(flags, point);
}

void CKeyBoard::StopDeleteRepeat() {
    // StopDeleteRepeat can be called on every release and capture loss: it does nothing when no
    // repeat is running.
    if (!deleteRepeating) return;
    KillTimer(kDeleteTimer);
    m_deleteTimer = 0;
    deleteRepeating = 0;
}

void CKeyBoard::OnCaptureChanged(CWnd* wnd) {
    // The press was taken away (another window, a menu, the system): no
    // release will come, so the press ends here.
    if (wnd != this) {
        StopDeleteRepeat();
        Controls::KNButton* pressed = m_buttonCollection.m_pressedButton;
        if (pressed != nullptr && pressed->IsPressed()) {
            pressed->m_state = Controls::KNButton::Normal;
            InvalidateRect(&pressed->m_rect, FALSE);
        }
        // The pressed pointer is cleared even when the button no longer looks pressed, so a later
        // release does not finish that press.
        m_buttonCollection.m_pressedButton = nullptr;
    }
    Default();
}

void CKeyBoard::OnMouseMove(UINT flags, CPoint point) {
    m_buttonCollection.OnMouseMove(point);
    // Links react to hovering only outside a call.
    if (!InCall()) m_linkCollection.OnMouseMove(point);
    // Dragged by its top strip, the page moves the main window.
    if (m_dragging) {
        MoveParentWhileDragging(*this, flags, point);
        Default();
        return;
    }
    KNDialog::OnMouseMove(flags, point);
}

void CKeyBoard::OnDeleteTick() {
    ++m_deleteTicks;
    // As a scroll bar's arrow: the held key repeats only while the pointer
    // is on it, and goes on when the pointer comes back before the release.
    // Where the pointer is now, not the last move seen: Wine may hand on a
    // stale move after a press.
    const DWORD at = ::GetMessagePos();
    CPoint pointer(GET_X_LPARAM(at), GET_Y_LPARAM(at));
    ScreenToClient(&pointer);
    Controls::KNButton& key = m_buttons[DeleteKey];
    const bool onKey = key.m_rect.PtInRect(pointer) != FALSE;
    // Drawn down only while it repeats.
    const int look = onKey ? Controls::KNButton::Pressed : Controls::KNButton::Normal;
    // Only a key in the pressed, normal or hover state has its look changed. Example: when the
    // pointer moves off the key, it is drawn up and nothing is deleted; when the pointer returns,
    // it is drawn down and deletion goes on.
    if (key.m_state != look && (key.IsPressed() || key.IsNormal() || key.IsHover())) {
        key.m_state = look;
        InvalidateRect(&key.m_rect, FALSE);
    }
    if (onKey) DeleteLastDigit();
}

void CKeyBoard::OnTimer(UINT_PTR id) {
    // All timer ids still go to Default after this one has been handled.
    if (id == kDeleteTimer) OnDeleteTick();
    Default();
}

void CKeyBoard::OnPaint() {
    if (!m_picturesLoaded) LoadSkinImages();
    // This must come before CPaintDC: its BeginPaint validates the update region, and after that
    // GetUpdateRect would find nothing to check against.
    RepaintNumberBoxUnder();
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CKMemDC memory(&paint, &client);
    // The links are drawn after the background, buttons and panels, so they stay on top.
    DrawBackground(&memory);
    m_linkCollection.DrawAll(&memory);
}

void CKeyBoard::RepaintNumberBoxUnder() {
    // The main window paints across its pages, this one's number box
    // included, and its repaint reaches this page but stops here: the page
    // keeps its children out of its own painting. So where the page is to be
    // painted again, the box is too, or it would show the main window's
    // ground instead of its number.
    if (m_numberBox.GetSafeHwnd() == nullptr) return;
    CRect update;
    // A zero result means there is nothing to repaint, so the box is left alone.
    if (!GetUpdateRect(&update, FALSE)) return;
    CRect box;
    m_numberBox.GetWindowRect(&box);
    ScreenToClient(&box);
    CRect both;
    if (!both.IntersectRect(&update, &box)) return;
    // RDW_ALLCHILDREN carries the repaint to the box's own children as well.
    m_numberBox.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CKeyBoard::DrawBackground(CDC* dc) {
    // Drawn taller than the page shows: the tab bar cuts the bottom off.
    DrawImageStretched(dc, m_background.get(), CRect(0, 0, 275, 370));
    m_buttonCollection.DrawAll(dc);
    // The panels are drawn in this order after the buttons; a later panel draws over an earlier
    // one where they overlap.
    for (Controls::KNTextPanel* panel : {&nameLine, &stateLine, &locationLine, &durationLabel, &durationLine,
                                         &hintMobile, &hintFixed, &hintInternational, &ratingPrompt, &statusLine}) {
        panel->Draw(dc);
    }
    m_numberBox.DrawBackground(dc);
}

void CKeyBoard::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    struct Named {
        const char* name;
        const Controls::KNTextPanel* panel;
    };
    const Named panels[] = {{"nameLine", &nameLine},           {"stateLine", &stateLine},
                            {"locationLine", &locationLine},   {"durationLabel", &durationLabel},
                            {"durationLine", &durationLine},   {"hintMobile", &hintMobile},
                            {"hintFixed", &hintFixed},         {"hintInternational", &hintInternational},
                            {"ratingPrompt", &ratingPrompt},   {"statusLine", &statusLine}};
    // A client device context is made only to measure each panel's inked rectangle with InkedRect.
    CClientDC dc(this);
    writer.BeginObject("panels");
    for (const Named& named : panels) {
        writer.BeginObject(named.name);
        writer.Add("text", named.panel->m_text);
        writer.Add("shown", named.panel->m_state == Controls::KNTextPanel::Normal);
        writer.AddRect("rect", named.panel->m_rect);
        writer.AddRect("inked", InkedRect(dc, *named.panel));
        const CFont* font = named.panel->m_pFont;
        // The font is named by which of the four members it is; any other font, or none, gives the
        // empty text.
        writer.Add("font", font == &m_fontF1   ? "F1"
                           : font == &m_fontF2 ? "F2"
                           : font == &m_fontF3 ? "F3"
                           : font == &m_fontF4 ? "F4"
                                               : "");
        writer.EndObject();
    }
    writer.EndObject();
    writer.BeginObject("ratesLink");
    writer.Add("text", ratesLink.m_text);
    writer.Add("shown", ratesLink.m_linkState != Controls::KNTextLink::LinkHidden);
    writer.AddRect("rect", ratesLink.m_rect);
    writer.EndObject();
    writer.BeginArray("buttons");
    for (const Controls::KNButton& button : m_buttons) {
        writer.BeginObject();
        writer.Add("index", button.m_index);
        writer.Add("caption", button.m_caption);
        // A button counts as shown when its rectangle is not empty.
        writer.Add("shown", !button.m_rect.IsRectEmpty());
        writer.AddRect("rect", button.m_rect);
        writer.EndObject();
    }
    writer.EndArray();
    writer.AddRect("numberFrame", m_numberBox.FrameRect());
    writer.Add("numberText", GetNumberText());
    writer.BeginArray("numberList");
    // The list's entries are read only when the box's window exists; otherwise the array stays
    // empty.
    if (m_numberBox.GetSafeHwnd() != nullptr) {
        for (int i = 0; i < m_numberBox.GetCount(); ++i) {
            CString entry;
            m_numberBox.GetLBText(i, entry);
            writer.Value(entry.GetString());
        }
    }
    writer.EndArray();
    writer.Add("editedText", m_numberBox.editedText);
    writer.Add("autoCompleteOn", m_numberBox.autoCompleteOn);
    writer.Add("ownNumber", ownNumber);
    writer.Add("chargedRoute", static_cast<int>(chargedRoute));
    writer.Add("deleteRepeating", static_cast<int>(deleteRepeating));
    writer.Add("deleteTicks", m_deleteTicks);
    writer.Add("deleteKeyState", m_buttons[DeleteKey].m_state);
    writer.Add("callTextsLocked", static_cast<int>(callTextsLocked));
    writer.Add("incomingAccepted", static_cast<int>(incomingAccepted));
    writer.Add("callTimeKey", callTimeKey);
    writer.Add("connectTime", connectTime);
    writer.Add("ratingOffered", IsRatingOffered());
    writer.Add("invitationUnderWay", InvitationUnderWay());
    writer.Add("pagesOpened", m_pagesOpened);
    writer.Add("reportsUnderWay", m_reportWorker.Busy());
    writer.BeginObject("ratedCall");
    writer.Add("incoming", m_rated.incoming);
    writer.Add("caller", m_rated.caller);
    writer.Add("called", m_rated.called);
    writer.Add("callTime", m_rated.callTime);
    writer.Add("connectTime", m_rated.connectTime);
    writer.Add("seconds", m_rated.seconds);
    writer.EndObject();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
