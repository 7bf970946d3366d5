/*
 * The daily sign-in panel: a skinned button asks the account role to start a sign-in, a waiting
 * animation plays, and the reply is shown centred on one or two lines for some seconds before the
 * idle line returns. One timer id, kTimer, carries both the result's display time and the
 * animation's frames; each tick clears any result, puts the idle line back and, while the
 * animation runs, re-arms at the frame delay. The count of sign-ins left is held for one account
 * and one day, and mirrored into stored counts so a later run can read it. Painting draws the
 * whole client into a buffer in one pass.
 */
#include "Kestrin.UI.Dialogs/AccountPanels/KNSignDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawImageAt.h"
#include "Kestrin.UI.Dialogs/AccountPanels/IAccountRole.h"
#include "core/KNAccountRequests.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CDataExchange.h>
#include <afx/CWndLife.h>
#include <afx/HandleOwners.h>
#include <afx/IClock.h>

#include <algorithm>
#include <string>

namespace Kestrin {
namespace UI {
namespace Dialogs {

// Shown whenever no count of sign-ins left is known for the account logged in today.
const char KNSignDialog::kDefaultLine[] = "亲,今天可以签到3次噢!";
const char KNSignDialog::kLeftLineFormat[] = "亲,今天还可以签到%d次噢!";
const char KNSignDialog::kNoneLeftLine[] = "亲,今天的签到次数已用完,明天再来噢!";

namespace {

// Result lines sit in a 280 by 20 box; SplitResult wraps any text wider than kLineWidth, the first
// line goes at y 80 and the second at 105, and only the default line keeps a fixed x of 80.
constexpr int kLineWidth = 280;
constexpr int kLineHeight = 20;
constexpr int kFirstLineY = 80;
constexpr int kSecondLineY = 105;
constexpr int kDefaultLineX = 80;

// n counts the terminating null, so the string holds n - 1 characters; an empty or unconvertible
// text gives n of 0 or 1 and an empty result.
std::wstring Wide(const CString& text) {
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) ::MultiByteToWideChar(CP_ACP, 0, text, -1, &out[0], n);
    return out;
}

}  // namespace

BEGIN_MESSAGE_MAP(KNSignDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINT, &KNSignDialog::OnPrint)
    ON_MESSAGE(WM_PRINTCLIENT, &KNSignDialog::OnPrint)
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK_AS_PRESS()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

KNSignDialog::KNSignDialog(IAccountRole& account, CWnd* parent) : CDialog(IDD, parent), m_accountRole(account) {}

KNSignDialog::~KNSignDialog() = default;

void KNSignDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PICTURE, m_picture);
}

BOOL KNSignDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    MoveWindow(0, 0, 282, 127);

    m_font.CreateFont(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_DONTCARE, "宋体");

    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    // The 162 by 52 button with its three skin images is the collection's only entry, so it
    // reports index 0 to OnButtonClick.
    m_button.Create(0, "", CRect(0, 0, 162, 52), skin->SignWndOkBtnDefaultImage, skin->SignWndOkBtnOverImage,
                    skin->SignWndOkBtnDownImage);
    m_buttonCollection.Add(&m_button);
    m_buttonCollection.m_pHostWnd = this;
    m_buttonCollection.m_pEvent = this;
    m_buttonCollection.m_oneClickPerDoubleClick = true;

    for (int i = 0; i < 2; ++i) {
        m_lines[i].m_index = i;
        m_lines[i].m_rect = CRect(0, 0, kLineWidth, kLineHeight);
        m_lines[i].m_textColor = RGB(0, 0, 0);
        m_lines[i].m_pFont = &m_font;
    }
    // Only the first line has text at first; the second waits for a two-line result.
    m_lines[0].m_text = kDefaultLine;

    LoadSkinPicture(skin->ChildWndBackground, m_background);
    m_buttonCollection.ApplySkin(skin);
    // Only an animated picture starts the frame timer; m_animationTimer keeps SetTimer's id, which
    // OnTimer compares with kTimer.
    if (m_animation.Load(Wide(skin->GetSkinDirectory() + "waiting.gif").c_str()) && m_animation.IsAnimated()) {
        m_animationTimer = SetTimer(kTimer, m_animation.GetFrameDelay(), nullptr);
    }

    CRect client;
    GetClientRect(&client);
    // Centred by offset: a client 282 wide puts the button at x 141 - 85 = 56.
    m_button.SetRect(CRect(CPoint(client.Width() / 2 - 85, client.top + 10), CSize(162, 52)));
    m_lines[0].MoveTo(client.left + kDefaultLineX, client.top + kFirstLineY);
    m_lines[1].MoveTo(client.left + 10, client.top + kSecondLineY);
    return TRUE;
}

void KNSignDialog::OnButtonClick(int index) {
    if (index == 0) SignIn();
}

void KNSignDialog::SignIn() {
    // One sign-in at a time, the main window's or this panel's: a press
    // while one runs does nothing. On the main window's sign-in worker: the
    // balance and the result come back through it, and a logout drops them.
    if (!m_accountRole.BeginSignIn()) return;
    // Set only once the account role has accepted the sign-in; EndWaiting clears it.
    m_waiting = true;
    SetAnimationRect(CRect(CPoint(120, 70), CSize(38, 14)));
    Invalidate(FALSE);
}

void KNSignDialog::EndWaiting() {
    // A second call does nothing, and the window check lets it run after the panel's window is
    // gone.
    if (!m_waiting) return;
    m_waiting = false;
    SetAnimationRect(CRect(0, 0, 0, 0));
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

int KNSignDialog::Today() {
    SYSTEMTIME now{};
    AfxGetLocalTime(&now);
    // year * 10000 + month * 100 + day gives one distinct, ordered integer per day.
    return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

CString KNSignDialog::CurrentAccount() const { return m_accountRole.Account(); }

void KNSignDialog::LoadSignInsLeft() {
    const CString account = CurrentAccount();
    const int today = Today();
    // With no account nothing is loaded and the old values stay; for the same account and day the
    // count learnt this run is kept rather than read again.
    if (account.IsEmpty() || (account == m_leftAccount && today == m_leftDay)) return;
    // Another account's count, or yesterday's, says nothing of this one; a
    // run before this one may have left today's.
    m_left = m_storedCounts.Read(account, today);
    m_leftAccount = account;
    m_leftDay = today;
}

void KNSignDialog::NoteSignInSent() {
    LoadSignInsLeft();
    // Should the reply never come (the program ends first), a restart must
    // not trust the count from before this sign-in.
    m_storedCounts.Forget(CurrentAccount());
}

void KNSignDialog::NoteSignIn(bool granted, int left) {
    LoadSignInsLeft();
    if (left >= 0) {
        // A count stated in the reply always wins.
        m_left = left;
    } else if (granted && m_left > 0) {
        // A grant against a known count takes one off; a count of 0 stays 0.
        --m_left;
    } else if (!granted && m_left > 0) {
        // Neither granted nor refused in the service's words (an unreadable
        // reply): the service may have counted it, so the count is not known.
        m_left = -1;
    }
    // Written even when unknown (-1), under the account and day LoadSignInsLeft settled on.
    m_storedCounts.Write(m_leftAccount, m_leftDay, m_left);
}

void KNSignDialog::ForgetSignInsLeft() {
    m_left = -1;
    // Forgets under m_leftAccount, the account the count belonged to, not necessarily the one
    // logged in now.
    m_storedCounts.Forget(m_leftAccount);
}

CString KNSignDialog::IdleLine() const {
    // Checking account and day here means a logout or a new day brings the default line back even
    // before anything is reloaded.
    if (m_left < 0 || m_leftAccount.IsEmpty() || m_leftAccount != CurrentAccount() || m_leftDay != Today()) {
        return kDefaultLine;
    }
    if (m_left == 0) return kNoneLeftLine;
    CString line;
    // For example m_left 2 gives the line with 2 in place of %d.
    line.Format(kLeftLineFormat, m_left);
    return line;
}

void KNSignDialog::ShowIdleLine() {
    // While a result is on show its timer will bring the idle line back.
    if (GetSafeHwnd() == nullptr || !m_shownResult.IsEmpty()) return;
    LoadSignInsLeft();
    const CString line = IdleLine();
    // Every animation frame comes here: a line already up is not measured again.
    if (line == m_lines[0].m_text && m_lines[0].m_state != Dravo::UI::DRControl::Hidden &&
        m_lines[1].m_state == Dravo::UI::DRControl::Hidden) {
        Invalidate(FALSE);
        return;
    }
    m_lines[0].m_text = line;
    if (line == kDefaultLine) {
        m_lines[0].MoveTo(kDefaultLineX, kFirstLineY);
    } else {
        CRect client;
        GetClientRect(&client);
        m_lines[0].MoveTo((std::max)(0, (client.Width() - LineWidth(line)) / 2), kFirstLineY);
    }
    m_lines[0].Show();
    m_lines[1].m_state = Dravo::UI::DRControl::Hidden;
    Invalidate(FALSE);
}

void KNSignDialog::SetAnimationRect(const CRect& rect) {
    m_animationRect = rect;
    m_animation.SetRect(rect.left, rect.top, rect.Width(), rect.Height());
}

int KNSignDialog::LineWidth(const CString& text) const {
    if (text.IsEmpty()) return 0;
    int width = 0;
    // A screen DC measures the text in the panel's font; if none can be made the width is 0, which
    // SplitResult takes as fitting one line.
    const afx::DcHandle screen(::CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
    if (!screen) return 0;
    {
        afx::ScopedSelect font(screen.get(), m_font.GetSafeHandle());
        CRect measured(0, 0, 0, 0);
        ::DrawTextA(screen.get(), text, text.GetLength(), &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        width = measured.Width();
    }
    return width;
}

void KNSignDialog::SplitResult(const CString& text, CString* first, CString* second) const {
    // An explicit break wins with no width check: "a\r\nb" gives "a" and "b".
    const int breakAt = text.Find("\r\n");
    if (breakAt >= 0) {
        *first = text.Left(breakAt);
        *second = text.Mid(breakAt + 2);
        return;
    }
    *first = text;
    second->Empty();
    if (LineWidth(text) <= kLineWidth) return;
    // Too wide for one line: the longest head that fits, broken after its
    // last blank when it has one, on a whole character otherwise.
    int fits = 0;
    int lastBlank = -1;
    // The head grows one character at a time, each prefix measured again; a DBCS lead byte steps 2
    // so a character is never cut in half.
    for (int i = 0; i < text.GetLength();) {
        const int step = ::IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.GetLength() ? 2 : 1;
        if (LineWidth(text.Left(i + step)) > kLineWidth) break;
        if (step == 1 && text[i] == ' ') lastBlank = i;
        i += step;
        fits = i;
    }
    // A first character too wide on its own leaves the whole text on the first line.
    if (fits == 0) return;
    // A blank at position 0 is not used as a break; TrimLeft then drops the blank that starts the
    // second line.
    const int cut = lastBlank > 0 ? lastBlank : fits;
    *first = text.Left(cut);
    *second = text.Mid(cut);
    second->TrimLeft();
}

void KNSignDialog::ShowSignResult(CString text, int seconds) {
    // The lines, the timer and the repaint belong to the panel's thread.
    if (GetSafeHwnd() == nullptr || !ASSERT_WND_THREAD(this)) return;
    CString first;
    CString second;
    SplitResult(text, &first, &second);
    CRect client;
    GetClientRect(&client);
    const int widest = (std::max)(LineWidth(first), LineWidth(second));
    // Both lines start at one x, which centres the wider of them.
    const int x = (std::max)(0, (client.Width() - widest) / 2);
    m_lines[0].m_text = first;
    m_lines[0].MoveTo(client.left + x, client.top + kFirstLineY);
    m_lines[0].Show();
    if (second.IsEmpty()) {
        // A one-line result after a two-line one leaves no stale second line.
        m_lines[1].m_state = Dravo::UI::DRControl::Hidden;
    } else {
        m_lines[1].m_text = second;
        m_lines[1].MoveTo(client.left + x, client.top + kSecondLineY);
        m_lines[1].Show();
    }
    m_shownResult = text;
    m_picture.StopAnimation();
    m_picture.ShowWindow(SW_HIDE);
    Invalidate(FALSE);
    // Negative seconds become 0; this replaces the frame interval on kTimer, so frames pause until
    // the result's time ends, e.g. 3 seconds gives 3000 ms.
    SetTimer(kTimer, static_cast<UINT>((std::max)(seconds, 0)) * 1000u, nullptr);
}

void KNSignDialog::OnTimer(UINT_PTR id) {
    if (id != kTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // Killed first so the timer acts once; it is armed again only when the animation owns it.
    KillTimer(kTimer);
    m_shownResult.Empty();
    ShowIdleLine();
    // True only when OnInitDialog started the frame timer; then the frame delay replaces any
    // result time.
    if (m_animationTimer == kTimer) {
        SetTimer(kTimer, m_animation.GetFrameDelay(), nullptr);
        m_animation.NextFrame();
        if (IsWindowVisible()) Invalidate(FALSE);
    }
}

void KNSignDialog::Paint(CDC* target) {
    CRect client;
    GetClientRect(&client);
    // Order matters: background, animation, button, then the lines, which end on top.
    Dravo::Drawing::ClientPaintBuffer memory(target, client, RGB(255, 255, 255));
    DrawImageAt(&memory, m_background.get(), 0, 0, client.Width(), client.Height());
    m_animation.Draw(memory.GetSafeHdc());
    m_buttonCollection.DrawAll(&memory);
    m_lines[0].Draw(&memory);
    m_lines[1].Draw(&memory);
}

void KNSignDialog::OnPaint() {
    CPaintDC paint(this);
    Paint(&paint);
}

// Not erased: Paint covers the whole client, so erasing would only flicker.
BOOL KNSignDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

LRESULT KNSignDialog::OnPrint(WPARAM wParam, LPARAM lParam) {
    // WM_PRINT and WM_PRINTCLIENT render through the same Paint, so a captured picture matches the
    // screen.
    if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
        Paint(dc);
    }
    return 0;
}

void KNSignDialog::OnMouseMove(UINT flags, CPoint point) {
    // The button collection sees the move first; Default keeps the dialog's own handling.
    m_buttonCollection.OnMouseMove(point);
    Default();
}

void KNSignDialog::OnLButtonDown(UINT flags, CPoint point) {
    m_buttonCollection.OnLButtonDown(point);
    Default();
}

void KNSignDialog::OnLButtonUp(UINT flags, CPoint point) {
    m_buttonCollection.OnLButtonUp(point);
    Default();
}

void KNSignDialog::PublishProbeState(CProbeWriter& writer) {
    CDialog::PublishProbeState(writer);
    writer.Add("shownResult", m_shownResult);
    writer.Add("waiting", m_waiting);
    writer.Add("signInsLeft", m_left);
    writer.BeginArray("lines");
    for (const Controls::KNTextPanel& line : m_lines) {
        writer.BeginObject();
        writer.Add("text", line.m_text);
        // Only the Normal state counts as shown; hidden lines keep their old text and rect.
        writer.Add("shown", line.m_state == Dravo::UI::DRControl::Normal);
        writer.AddRect("rect", line.m_rect);
        writer.EndObject();
    }
    writer.EndArray();
    writer.AddRect("animationRect", m_animationRect);
    writer.Add("animationFrames", m_animation.GetFrameCount());
    writer.Add("animationFrame", m_animation.GetCurrentFrame());
    // 0 when no frame timer was started.
    writer.Add("animationTimer", static_cast<int>(m_animationTimer));
    PublishProbeControls(writer);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
