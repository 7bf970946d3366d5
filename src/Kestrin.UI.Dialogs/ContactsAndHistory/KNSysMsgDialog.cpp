/*
 * Runs the system-message window: it is centred and made top-most, and it has a read-only
 * rich-edit view that reports link clicks. The view is rebuilt in one piece by FillView from
 * m_shown, with an optional welcome block above. Incoming messages go to the account's contact
 * database through StoreMessage, and LoadMessages adds the stored ones to the contacts role's
 * pending list. An opening passes its messages to ShowOnOpening, which appends them and trims the
 * oldest before refilling the view. welcomeShown, messagesLoaded and m_welcomeAbove carry state
 * between openings, and ResetForLogout clears them so the next login starts over.
 */
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSysMsgDialog.h"

#include "Dravo.Drawing/DrawImageNineGrid.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/IContactsRole.h"
#include "Kestrin.UI.Dialogs/Shared/TitleButtons.h"
#include "core/ContactDatabase.h"
#include "core/ServiceSettings.h"
#include "data/SysMsg.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CDataExchange.h>
#include <afx/CProbeWriter.h>

#include <richedit.h>

#include <algorithm>
#include <cstring>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

const COLORREF kTextColor = RGB(0, 0, 0);

}  // namespace

BEGIN_MESSAGE_MAP(KNSysMsgDialog, KNRoundFrameDialog)
END_MESSAGE_MAP()

KNSysMsgDialog::KNSysMsgDialog(IContactsRole& contacts) : KNRoundFrameDialog(IDD, nullptr), m_contactsRole(contacts) {
}

KNSysMsgDialog::~KNSysMsgDialog() = default;

void KNSysMsgDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_VIEW, m_view);
}

BOOL KNSysMsgDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowSize(kWidth, kHeight);
    CenterWindow();
    // Only the z-order changes: NOMOVE and NOSIZE keep the size and centred place set just above,
    // and NOACTIVATE leaves the focus where it was.
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The buttons must exist before LoadSkinImages applies the skin to their collection and before
    // LayoutControls moves them.
    CreateButtons();
    LoadSkinImages();
    LayoutControls();
    // ENM_LINK makes the view notify this window of link clicks; auto URL detection also marks
    // addresses that arrive as plain text.
    m_view.SendMessage(EM_SETEVENTMASK, 0, ENM_LINK);
    m_view.SendMessage(EM_AUTOURLDETECT, TRUE, 0);
    return TRUE;
}

void KNSysMsgDialog::CreateButtons() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    CreateTitleButtons(m_buttons[MinimizeButton], m_buttons[HideButton], skin, MinimizeButton, HideButton);
    m_buttons[ClearButton].Create(ClearButton, "清空消息", CRect(0, 0, 69, 24), skin->WndBtnNormalDefaultImage,
                                  skin->WndBtnNormalOverImage, skin->WndBtnNormalDownImage);
    // Every button, the two title buttons included, joins the collection that draws them and takes
    // the skin.
    for (Controls::KNButton& button : m_buttons) m_buttonCollection.Add(&button);
}

void KNSysMsgDialog::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadGdiplusImage(skin->SystemMsgBackground, m_background);
    m_buttonCollection.ApplySkin(skin);
}

void KNSysMsgDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    m_buttons[MinimizeButton].MoveTo(client.right - 51, client.top);
    m_buttons[HideButton].MoveTo(client.right - 26, client.top);
    // 34 is about half of the clear button's 69-pixel width, so the button is centred; 35 pixels
    // up puts it inside the frame DrawBackground draws 40 to 7 pixels above the bottom.
    m_buttons[ClearButton].MoveTo(client.Width() / 2 - 34, client.bottom - 35);
    m_view.SetDefaultFont("宋体", 220);
    // The view keeps 10 pixels free at each side, starts below the title strip and stops 43 pixels
    // above the bottom, clear of the button frame.
    m_view.MoveWindow(10, 47, client.Width() - 20, client.Height() - 90);
    m_view.ShowWindow(SW_SHOW);
}

void KNSysMsgDialog::OnSkinChanged() {
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->SystemMsgBackground, m_background);
    // The skin can change before the window is created, and then there is nothing to invalidate.
    if (GetSafeHwnd() != nullptr) Invalidate();
}

// ---- painting and mouse

void KNSysMsgDialog::DrawBackground(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    // The skin picture is stretched by nine-grid over the whole client area, one pixel short of
    // the right and bottom edges.
    DrawImageNineGrid(dc->GetSafeHdc(), m_background.get(), 10, 300, 25, 135, CRect(0, 0, W - 1, H - 1));
    CString title;
    GetWindowText(title);
    DrawTextAt(dc, title, 10, 5, SkinManager::Instance()->GetSkinInfo()->WndTitleTextColorDefault);
    // The light frame behind the clear button at the foot of the window.
    DrawRectangle(dc, 0xCACACA, 0xEEEEEE, CRect(6, H - 40, W - 7, H - 7));
    m_buttonCollection.DrawAll(dc);
}

void KNSysMsgDialog::OnButtonClick(int index) {
    switch (index) {
    case MinimizeButton:
        ShowWindow(SW_MINIMIZE);
        break;
    case HideButton:
        ShowWindow(SW_HIDE);
        break;
    case ClearButton:
        // The welcome text is no message: nothing to clear.
        if (!welcomeShown) {
            // Both the view and the account's stored messages are cleared.
            ClearView();
            ClearStoredMessages();
        }
        break;
    default:
        break;
    }
}

// ---- messages

void KNSysMsgDialog::StoreMessage(CString time, CString message) {
    // Without a database, that is without an account, the message is dropped.
    if (m_contactsRole.GetContactDatabase() != nullptr) {
        m_contactsRole.GetContactDatabase()->QueueSysMsg(message, time);
    }
}

void KNSysMsgDialog::LoadMessages() {
    // The flag is set before the database check, so a login without a database does not load again
    // until ResetForLogout clears the flag.
    if (messagesLoaded) return;
    messagesLoaded = true;
    if (m_contactsRole.GetContactDatabase() == nullptr) return;
    const std::vector<std::unique_ptr<SysMsg>>& pending = m_contactsRole.PendingSysMsgs();
    // A message is the same one only with the same time and text: two
    // messages of one second are two.
    std::vector<SysMsg> unshown;
    // Example: stored A (10:00, "x") and B (10:00, "y") with A already pending; only B joins the
    // pending list.
    for (const SysMsg& stored : m_contactsRole.GetContactDatabase()->GetSysMsgs()) {
        const bool isPending = std::any_of(pending.begin(), pending.end(), [&](const std::unique_ptr<SysMsg>& p) {
            return p->time == stored.time && p->message == stored.message;
        });
        if (!isPending) unshown.push_back(stored);
    }
    m_contactsRole.AddPendingSysMsgs(unshown);
}

void KNSysMsgDialog::AppendMessage(CString time, CString message) {
    AppendMessages({SysMsg(message, time)});
}

void KNSysMsgDialog::AppendMessages(const std::vector<SysMsg>& messages) {
    if (messages.empty()) return;
    for (const SysMsg& m : messages) {
        // Laying out megabytes in the view would hold the window for minutes.
        m_shown.emplace_back(SysMsg::Bounded(m.message, SysMsg::kMaxShownBytes, "……（消息过长，未全部显示）"), m.time);
    }
    // The newest first, until the total is reached; the rest leave the view.
    std::vector<size_t> byAge(m_shown.size());
    for (size_t i = 0; i < byAge.size(); ++i) byAge[i] = i;
    // Indices are sorted newest first by comparing the time texts as strings; the stable sort
    // keeps the given order among equal times.
    std::stable_sort(byAge.begin(), byAge.end(), [this](size_t a, size_t b) { return m_shown[b].time < m_shown[a].time; });
    std::vector<bool> kept(m_shown.size(), false);
    int total = 0;
    for (size_t i : byAge) {
        total += m_shown[i].time.GetLength() + m_shown[i].message.GetLength();
        // Example: weights of 10, 5 and 3 KB, newest first, give totals of 10, 15 and 18 KB, so
        // the third goes. The newest is kept even when it alone passes the limit. After the first
        // break every older message goes, however small.
        if (total > kMaxShownTotalBytes && i != byAge.front()) break;
        kept[i] = true;
    }
    std::vector<SysMsg> shown;
    for (size_t i = 0; i < m_shown.size(); ++i) {
        // The kept messages return in their earlier order, not in age order.
        if (kept[i]) shown.push_back(std::move(m_shown[i]));
    }
    m_shown = std::move(shown);

    FillView();
}

void KNSysMsgDialog::AddWelcomeMessage() {
    // The welcome stays above every later fill until ClearView drops it.
    m_welcomeAbove = true;
    FillView();
}

void KNSysMsgDialog::ShowOnOpening(const std::vector<SysMsg>& arrived) {
    if (!arrived.empty()) {
        // One fill of the view for the whole opening.
        AppendMessages(arrived);
        // m_welcomeAbove is left as it was, so a welcome already shown stays above the new
        // messages.
        welcomeShown = false;
    } else if (IsViewEmpty()) {
        AddWelcomeMessage();
        welcomeShown = true;
    }
}

void KNSysMsgDialog::AddWelcome(CRichEditEx::Document& document) {
    const ServiceSettings& service = ServiceSettings::Get();
    const auto line = [&document](const CString& text) { document.Add(text + "\r\n", kTextColor); };
    // The addresses follow their labels with no blank between: they are
    // links of their own, not the view's finds.
    const auto linkLine = [&document](const char* label, const CString& address) {
        document.Add(label, kTextColor);
        if (!address.IsEmpty()) document.AddLink(address, address);
        document.Add("\r\n", kTextColor);
    };
    line("感谢使用Vonari");
    line("下载手机客户端，同步通讯录，可以下载通讯录到电脑客户端，随时随地打电话");
    line("微信公众账号：" + service.weChatAccount);
    linkLine("Vonari官网：", service.siteAddress);
    linkLine("官网论坛：", service.forumAddress);
    linkLine("新浪微博：", service.sinaWeiboAddress);
    linkLine("腾讯微博：", service.tencentWeiboAddress);
}

void KNSysMsgDialog::FillView() {
    CRichEditEx::Document document;
    if (m_welcomeAbove) AddWelcome(document);
    for (const SysMsg& m : m_shown) {
        document.Add(m.time + "\r\n", kTimeColor);
        const int http = m.message.Find("http");
        const int html = m.message.Find("html");
        if (http >= 0 && html > http) {
            const int end = html + 4;
            document.Add("  " + m.message.Left(http) + "\r\n", kTextColor);
            const CString address = m.message.Mid(http, end - http);
            document.AddLink(address, address);
            document.Add(m.message.Mid(end) + "\r\n", kTextColor);
        } else {
            document.Add("  " + m.message + "\r\n", kTextColor);
        }
    }
    // The whole document replaces the view's text in one call, with black as the default colour.
    m_view.SetDocument(document, kTextColor);
    Invalidate();
}

void KNSysMsgDialog::ClearView() {
    m_view.ClearText();
    m_shown.clear();
    // The next fill starts without the welcome block.
    m_welcomeAbove = false;
}

void KNSysMsgDialog::ClearStoredMessages() {
    if (m_contactsRole.GetContactDatabase() != nullptr) m_contactsRole.GetContactDatabase()->QueueClearSysMsgs();
}

// A view not yet created counts as empty.
bool KNSysMsgDialog::IsViewEmpty() const { return m_view.GetSafeHwnd() == nullptr || m_view.GetWindowTextLength() == 0; }

void KNSysMsgDialog::ResetForLogout() {
    if (GetSafeHwnd() != nullptr) ShowWindow(SW_HIDE);
    // ClearView needs the view's window, so a logout before the first opening leaves the view
    // untouched.
    if (m_view.GetSafeHwnd() != nullptr) ClearView();
    m_contactsRole.ForgetSysMsgs();
    welcomeShown = false;
    // Clearing messagesLoaded lets the next login's LoadMessages read that account's messages.
    messagesLoaded = false;
}

void KNSysMsgDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("welcomeShown", welcomeShown);
    writer.Add("messagesLoaded", messagesLoaded);
    CString text;
    // The text stays empty while the view does not exist.
    if (m_view.GetSafeHwnd() != nullptr) m_view.GetWindowText(text);
    writer.Add("viewText", text);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
