/*
 * Runs the main window's life, from construction to destruction. The constructor reads the
 * close-flow choices from config.ini and makes the databases and account workers. OnInitDialog
 * sets up the sliders, the meter timer and the system's drag setting, then builds either the whole
 * window or only the frame when parts are to be made later. Worker threads never touch controls
 * directly: they post closures back through PostToWindow, and the account workers' results arrive
 * as On... callbacks. Counters such as m_pageReloads tell a stale answer from a fresh one.
 * EndAccount clears everything tied to one login, and DestroyWindow stops every thread before it
 * frees the pages those threads reach.
 */
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include "Kestrin.UI.Controls/C_ColorToolTip.h"
#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNChangeSkinDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNSignDialog.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNConfigurationDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNHistoryDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNMemManagerDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSysMsgDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"
#include "core/ConfigFile.h"
#include "core/KNAccountRequests.h"
#include "core/KNConfClient.h"
#include "core/MoneyText.h"
#include "core/ServiceSettings.h"
#include "core/VolumeControl.h"
#include "resources/resource.h"
#include "skin/SkinManager.h"

#include <afx/CDataExchange.h>
#include <afx/CUiQueue.h>
#include <afx/CWndLife.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNMainDialog, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_NCLBUTTONUP()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_SHOWWINDOW()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_ACTIVATE()
    ON_WM_SIZING()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_RBUTTONDOWN()
    ON_WM_TIMER()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(CBitmapSlider::kThumbMoving, &KNMainDialog::OnSliderMessage)
    ON_MESSAGE(CBitmapSlider::kThumbMoved, &KNMainDialog::OnSliderMessage)
    ON_COMMAND_RANGE(ID_PRESENCE_ONLINE, ID_PRESENCE_INVISIBLE, &KNMainDialog::OnPresenceCommand)
    ON_COMMAND(ID_FREQUENT_DELETE, &KNMainDialog::OnDeleteFrequentContact)
    ON_COMMAND(ID_FREQUENT_RENAME, &KNMainDialog::OnRenameFrequentContact)
    ON_COMMAND(ID_FREQUENT_ADD_CONTACT, &KNMainDialog::OnAddContactCommand)
    ON_COMMAND(ID_FREQUENT_CALL, &KNMainDialog::OnDialFrequentContact)
    ON_COMMAND(ID_MAIN_NOTHING, &KNMainDialog::OnNothingCommand)
    ON_COMMAND(ID_FREQUENT_REMOVE_FRIEND, &KNMainDialog::OnRemoveFrequentFriend)
    ON_COMMAND(ID_TRAY_EXIT, &KNMainDialog::OnTrayExit)
    ON_COMMAND(ID_TRAY_SHOW, &KNMainDialog::OnTrayShow)
    ON_COMMAND(ID_SETTINGS_HELP, &KNMainDialog::OnHelpPage)
    ON_COMMAND(ID_SETTINGS_SWITCH_USER, &KNMainDialog::OnChangeAccount)
    ON_COMMAND(ID_HISTORY_CALL, &KNMainDialog::OnDialRecord)
    ON_COMMAND(ID_HISTORY_CLEAR, &KNMainDialog::OnClearRecords)
    ON_COMMAND(ID_MAIN_SYNC_DONE, &KNMainDialog::OnSyncDoneNotice)
    ON_COMMAND(ID_SETTINGS_RATES, &KNMainDialog::OnRatesPage)
    ON_COMMAND(ID_SETTINGS_RECHARGE, &KNMainDialog::OnShopPage)
    ON_COMMAND(ID_MAIN_HELP_AGAIN, &KNMainDialog::OnHelpPageAgain)
    ON_COMMAND(ID_SETTINGS_ABOUT, &KNMainDialog::OnAboutBox)
    ON_COMMAND(ID_MAIN_ASK_AGAIN, &KNMainDialog::OnAskAgainCommand)
    ON_COMMAND(ID_MAIN_NO_AUTO_LOGIN, &KNMainDialog::OnNoAutoLoginCommand)
    ON_COMMAND(ID_HISTORY_ADD_CONTACT, &KNMainDialog::OnEditRecordContact)
    ON_COMMAND(ID_GROUPCALL_NEW, &KNMainDialog::OnNewGroupCommand)
    ON_COMMAND(ID_GROUPCALL_RENAME, &KNMainDialog::OnRenameGroupCommand)
    ON_COMMAND(ID_GROUPCALL_DELETE, &KNMainDialog::OnDeleteGroupCommand)
    ON_COMMAND(ID_MAIN_CLEAR_RECORDS, &KNMainDialog::OnClearRecords)
    ON_COMMAND(ID_SETTINGS_OPTIONS, &KNMainDialog::OnSettingsCommand)
    ON_NOTIFY_RANGE(NM_CLICK, IDC_MAIN_FREQUENT_TREE, IDC_MAIN_RECORD_TREE, &KNMainDialog::OnTreeClick)
    ON_NOTIFY_RANGE(NM_DBLCLK, IDC_MAIN_FREQUENT_TREE, IDC_MAIN_GROUP_TREE, &KNMainDialog::OnTreeDblClk)
    ON_NOTIFY_RANGE(NM_RCLICK, IDC_MAIN_FREQUENT_TREE, IDC_MAIN_GROUP_TREE, &KNMainDialog::OnTreeRClick)
    ON_NOTIFY_RANGE(NM_SETFOCUS, IDC_MAIN_FREQUENT_TREE, IDC_MAIN_GROUP_TREE, &KNMainDialog::OnTreeSetFocus)
END_MESSAGE_MAP()

namespace {

// A choice of config.ini is kept when it is a part of "01" (the empty text,
// "0", "1", "01"), else it becomes the fallback.
CString NormalisedChoice(const CString& value, const char* fallback) {
    // Find returns the position of value inside "01", or -1. For example, "10" gives -1, so
    // Direct_Exit falls back to "0", while "1" is found at index 1 and is kept.
    return CString("01").Find(value) >= 0 ? value : CString(fallback);
}

}  // namespace

// m_stopper is created in the initializer list so that it exists before any member started later
// can be handed it.
KNMainDialog::KNMainDialog(CWnd* parent)
    : KNDialog(IDD, parent), m_stopper(std::make_shared<ThreadStopper>()) {
    m_balancePanel.m_text = " ";
    m_titlePanel.m_text = "Vonari";
    m_accountPanel.m_text = "";
    m_contactDatabase = std::make_unique<ContactDatabase>();
    m_configDatabase = std::make_unique<ConfigDatabase>();
    m_webBase = ServiceSettings::Get().webBase;

    char buffer[kConfigValueBufferSize] = {};
    // Both reads share one buffer; each result goes through NormalisedChoice before the next read,
    // so only "", "0", "1" or "01" is ever stored.
    m_exitChoice = NormalisedChoice(ReadConfigValueScrambled("state_config", "Direct_Exit", buffer, "config.ini"), "0");
    m_askChoice = NormalisedChoice(ReadConfigValueScrambled("state_config", "Save_Config", buffer, "config.ini"), "1");
    m_redTip = ReadConfigValue("theme", "path", buffer, "config.ini").IsEmpty();
    // Only the factory is stored here; no volume controller exists until something calls it.
    m_makeVolumeControl = [] { return std::make_unique<VolumeControl>(); };
    // The workers get this window as their owner and the account client held by value in the
    // window.
    m_accountWorkers = std::make_unique<KNAccountWorkers>(this, m_accountClient);
    // The window serves as its own thread interface; Threads() hands this pointer to callers.
    m_pThreads = this;
}

KNMainDialog::~KNMainDialog() {
    // A window still standing is destroyed first, and that destruction already stops the threads.
    // The StopThreads call after it covers an object whose window was never created. ClearGroups
    // runs last, after every worker that could touch the groups has stopped.
    if (GetSafeHwnd() != nullptr) {
        DestroyWindow();
    }
    StopThreads();
    ClearGroups();
}

void KNMainDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MAIN_FREQUENT_TREE, m_frequentTree);
    // The second binding of the same tree does not take: 1048 stays alone.
    DDX_Control(dx, IDC_MAIN_SPARE_TREE, m_frequentTree);
    DDX_Control(dx, IDC_MAIN_RECORD_TREE, m_recordTree);
    DDX_Control(dx, IDC_MAIN_GROUP_TREE, m_groupTree);
    DDX_Control(dx, IDC_MAIN_LARGE_BROWSER, m_largeBrowser);
    DDX_Control(dx, IDC_MAIN_SMALL_BROWSER, m_smallBrowser);
    DDX_Control(dx, IDC_MAIN_SPEAKER_SLIDER, m_speakerSlider);
    DDX_Control(dx, IDC_MAIN_MICROPHONE_SLIDER, m_microphoneSlider);
    DDX_Control(dx, IDC_MAIN_BUSY, m_busyAnimation);
}

BOOL KNMainDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The listener is registered before any page exists, so every write to the book from then on
    // reaches OnBookWritten.
    m_contactDatabase->SetWrittenListener(this, [this] { OnBookWritten(); });
    // The taskbar can minimise the window.
    ModifyStyle(0, WS_MINIMIZEBOX | WS_MAXIMIZEBOX, SWP_FRAMECHANGED);
    m_inCall = false;

    const int kind = GetWindowsKind();
    // Both sliders get the same Windows kind and the same channel and thumb bitmaps, so they look
    // identical.
    for (CBitmapSlider* slider : {&m_speakerSlider, &m_microphoneSlider}) {
        slider->m_windowsKind = kind;
        slider->SetChannelBitmaps(180, 172, TRUE, 0xFF000000, 0, 0);
        slider->SetThumbBitmaps(173, 0, TRUE, 0xFF000000, 0, 0);
    }
    // At 50 ms the meter timer fires about twenty times a second, for as long as the window lives.
    SetTimer(MeterTimer, 50, nullptr);

    // Full-window dragging goes off while the program runs; what the user had
    // comes back when the window goes.
    BOOL fullDrag = TRUE;
    // The old setting is recorded only when the query succeeds. If it fails, m_fullDragSaved stays
    // false and RestoreFullDrag leaves the system setting alone.
    if (::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &fullDrag, 0)) {
        m_fullDragBefore = fullDrag;
        m_fullDragSaved = true;
    }
    ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, FALSE, nullptr, 0);

    // With MakeInParts requested before Create, the rest of the window is left to successive
    // MakeNextPart calls instead of MakeWhole.
    InitUI();
    if (!m_makeInParts) MakeWhole();
    return TRUE;
}

void KNMainDialog::InitUI() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    // The same 18-pixel font is deleted in DestroyWindow.
    m_largeFont.CreateFont(18, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, FF_SWISS, "宋体");

    char buffer[kConfigValueBufferSize] = {};
    // The header starts with the user stored in config.ini until SetHeaderName replaces it.
    m_accountPanel.m_text = ReadConfigValueScrambled("user_info", "user", buffer, "config.ini");
    m_balancePanel.m_text = " ";
    m_titlePanel.m_text = "Vonari";
    // Each panel takes the skin's default text colour and joins the collection before HostControls
    // hosts the collection.
    for (Controls::KNTextPanel* panel : {&m_accountPanel, &m_titlePanel, &m_balancePanel}) {
        panel->m_textColor = skin->TextColorDefault;
        m_panelCollection.Add(panel);
    }
    HostControls(m_panelCollection);

    HostControls(m_linkCollection, this);
    // The pages, the pop-ups and the surface follow part by part
    // (KNMainDialogParts.cpp).
}

// Items are added in the order of the Tab enum. This keeps each tab's index equal to its Tab
// value, which GetSelectedTab and RunTabAction depend on.
void KNMainDialog::CreateTabBar(SkinInfo* skin) {
    m_pTabCtrl = std::make_unique<Controls::KNTabCtrl>();
    m_pTabCtrl->m_pOwner = this;
    m_pTabCtrl->ApplySkin(skin);
    m_pTabCtrl->LayoutItems(280, 500);
    m_pTabCtrl->AddItem(ContactTab, "通讯录", "", "", m_pContact.get());
    m_pTabCtrl->AddItem(DialTab, "拨号", "", "", m_pKeyBoard.get());
    m_pTabCtrl->AddItem(GroupTab, "群呼", "", "", m_pGroupCallDialog.get());
    m_pTabCtrl->AddItem(HistoryTab, "历史", "", "", m_pHistoryDialog.get());
    m_pTabCtrl->AddItem(CreditTab, "赚话费", "", "", m_pChargeDialog.get());
}

// Before the tab bar exists this returns -1, which matches no Tab value, so callers comparing it
// with HistoryTab or DialTab see no tab selected.
int KNMainDialog::GetSelectedTab() const { return m_pTabCtrl != nullptr ? m_pTabCtrl->GetSelectedIndex() : -1; }

// Example: a press on a menu while the group tab is selected arrives with onTab false. It returns
// here, so it is not even counted in m_tabActions. Every other call counts, including one for a
// tab with no action.
void KNMainDialog::RunTabAction(int tab, bool onTab) {
    if (tab == GroupTab && !onTab) return;
    ++m_tabActions;
    switch (tab) {
    case DialTab:
        // Each page is null-checked because, when the window is made in parts, a press can come
        // before that page exists.
        if (m_pKeyBoard != nullptr) m_pKeyBoard->SetStatusText("");
        break;
    case GroupTab:
        if (m_pGroupCallDialog != nullptr) m_pGroupCallDialog->RefreshGroupTree();
        break;
    case HistoryTab:
        if (m_pHistoryDialog != nullptr) m_pHistoryDialog->LoadRecordsOnce();
        break;
    case CreditTab:
        if (m_pChargeDialog != nullptr) m_pChargeDialog->ShowFirstState();
        break;
    default:
        break;
    }
}

void KNMainDialog::OnBookWritten() {
    // Records that landed after the history was read show once the last of
    // them is in: now when the history is in view, else at its next showing.
    if (m_pHistoryDialog == nullptr || !m_pHistoryDialog->ReadBeforeWrites() || m_contactDatabase->WritesPending()) {
        return;
    }
    m_historyLoaded = false;
    if (GetSelectedTab() == HistoryTab && m_pHistoryDialog->IsWindowVisible()) m_pHistoryDialog->LoadRecordsOnce();
}

void KNMainDialog::ShowNumberOnDialPad(const CString& number) {
    // The selection is made by code, so no tab action runs, and the number then goes into the dial
    // pad's box.
    if (m_pTabCtrl != nullptr) m_pTabCtrl->SelectItem(DialTab);
    if (m_pKeyBoard != nullptr) m_pKeyBoard->ShowNumber(number);
}

void KNMainDialog::SetHeaderName(const CString& name) {
    m_headerName = name;
    m_accountPanel.m_text = name;
    // Only the account panel's rectangle is repainted, without erasing. The check lets this run
    // with no window, as EndAccount may.
    if (GetSafeHwnd() != nullptr) InvalidateRect(&m_accountPanel.m_rect, FALSE);
}

void KNMainDialog::ShowBalance(const CString& balance) {
    m_balanceText = balance;
    m_balancePanel.m_text = balance;
    // A balance arriving also ends the busy animation shown in its place while the query ran.
    m_balancePanel.Show();
    HideBusyAnimation();
    if (GetSafeHwnd() != nullptr) InvalidateRect(&m_balancePanel.m_rect, FALSE);
}

void KNMainDialog::SetUserLevel(int level) {
    m_userLevel = level;
    // The whole client area is repainted, unlike the header and balance setters, which repaint
    // only their panel.
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void KNMainDialog::HideBusyAnimation() {
    // Before the animation control is bound to its window there is nothing to stop or hide.
    if (m_busyAnimation.GetSafeHwnd() == nullptr) return;
    m_busyAnimation.StopAnimation();
    m_busyAnimation.ShowWindow(SW_HIDE);
}

void KNMainDialog::PostToWindow(std::function<void(KNMainDialog*)> effect) {
    // Its threads post while the object lives: its end joins them.
    AfxRunOnUiThreadFor(this, [this, effect] { effect(this); });
}

// ---- threads

void KNMainDialog::StartAdvertThreads() {
    // Only the first call starts the threads; later logins of the same window return here.
    if (m_advertStarted) {
        return;
    }
    m_advertStarted = true;
    // The web base and the delay are copied on the user-interface thread, so the threads read no
    // members of the window.
    const CString webBase = m_webBase;
    const DWORD delayMs = m_advertShowDelayMs;
    m_advertPagesThread.Start([this, webBase](ThreadStopper& stop) { AdvertPagesThread(stop, this, webBase); });
    m_advertShowThread.Start([this, delayMs](ThreadStopper& stop) { AdvertShowThread(stop, this, delayMs); });
}

void KNMainDialog::AdvertPagesThread(ThreadStopper& stop, KNMainDialog* main, CString webBase) {
    // Seeded from the clock. The two random values are padded to at least four digits, so 42
    // becomes "rand=0042" after webBase + "ad_t.html?".
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    CString large;
    large.Format("%sad_t.html?rand=%04d", webBase.GetString(), std::rand());
    CString small;
    small.Format("%svonari_adt.html?rand=%04d", webBase.GetString(), std::rand());
    // A stop that came while the addresses were built leaves the browsers alone.
    if (stop.IsStopped()) {
        return;
    }
    // The browsers belong to the user-interface thread.
    main->PostToWindow([large, small](KNMainDialog* self) {
        self->m_largeBrowser.Navigate2(large);
        self->m_smallBrowser.Navigate2(small);
    });
}

void KNMainDialog::AdvertShowThread(ThreadStopper& stop, KNMainDialog* main, DWORD delayMs) {
    // WaitFor returns true when the stop comes first. Otherwise, after the delay (20000 ms by
    // default), the advertisement window is shown on the user-interface thread.
    if (stop.WaitFor(delayMs)) {
        return;
    }
    main->PostToWindow([](KNMainDialog* self) { self->ShowWebAdvertWindow(); });
}

bool KNMainDialog::StartGroupReload() {
    // A reload already running, or no logged-in account, starts nothing. The caller learns this
    // from the false return.
    if (m_groupReloadRunning || m_account.IsEmpty()) {
        return false;
    }
    m_groupReloadRunning = true;
    // The pre-incremented count travels with the request and comes back with its answer.
    // StopGroupPageReload raises the count, so an answer carrying an older number no longer
    // matches.
    PostGroupReload(m_groupPageWorker, ++m_pageReloads, &KNMainDialog::OnGroupReloadDone);
    return true;
}

void KNMainDialog::StopGroupPageReload() {
    // Prompt: the stop abandons the request under way.
    m_groupPageWorker.Stop();
    // An answer already queued belongs to a reload no longer counted.
    ++m_pageReloads;
    m_groupReloadRunning = false;
    // The group page's busy sign is refreshed so it stops showing a reload that has just ended.
    if (m_pGroupCallDialog != nullptr) m_pGroupCallDialog->UpdateBusySign();
}

void KNMainDialog::StartSysMsgPoll() { m_accountWorkers->StartSysMsgPoll(); }

// The workers stop together: a logout ends the poll, and what else runs for
// the account that goes.
void KNMainDialog::StopSysMsgPoll() { StopAccountWorkers(); }

void KNMainDialog::StartContactSync() { m_accountWorkers->StartContactSync(); }

// The true argument marks this as the page's synchronisation; its result says whether one was
// started.
bool KNMainDialog::StartPageSync() { return m_accountWorkers->StartContactSync(true); }

void KNMainDialog::StopAll() { StopThreads(); }

void KNMainDialog::StopAccountWorkers() {
    m_accountWorkers->Stop();
    // A synchronisation stopped here never reaches its refill.
    if (m_pContact != nullptr) m_pContact->ResetSync();
    // Nor a sign-in its result: the next account may sign in. The service
    // may have granted it all the same, so the count the page knew is gone.
    if (m_signInRunning && m_pChargeDialog != nullptr) m_pChargeDialog->ForgetSignInsLeft();
    // The flag is cleared after the charge page has been told, because that step depends on
    // whether a sign-in was under way.
    m_signInRunning = false;
    EndSignInWaiting();
}

AccountSession KNMainDialog::GetAccountSession() {
    // A snapshot of the account for the workers, taken on the user-interface thread. The location
    // database is always the mobile.sqlite file under the program directory's "mobile" folder.
    AccountSession session;
    session.accountNumber = m_account;
    session.password = m_password;
    session.contactDatabasePath = m_contactDatabase->path();
    session.contactDatabaseCreated = m_contactDatabase->created();
    session.locationDatabasePath = m_appDirectory + "mobile\\mobile.sqlite";
    return session;
}

void KNMainDialog::OnSystemMessages(std::vector<SysMsg> messages) {
    // Each message is copied into a new owned SysMsg. For example, 3 unread plus 2 arriving gives
    // an unread count of 5.
    for (SysMsg& message : messages) m_sysMsgs.push_back(std::make_unique<SysMsg>(message.message, message.time));
    m_unreadCount += static_cast<int>(messages.size());
    // Also when nothing came: the entry shows the count and is selected.
    if (m_pContact != nullptr) m_pContact->ShowUnreadCount(m_unreadCount);
    ++m_pollsDelivered;
}

void KNMainDialog::OnContactSyncFinished(ContactSyncResult result) {
    // The contacts are refilled whatever the outcome; only ContactSyncResult::Done counts as
    // success.
    if (m_pContact != nullptr) m_pContact->RefillContactsAfterSync(result == ContactSyncResult::Done);
    ++m_syncsFinished;
}

void KNMainDialog::OnSignInResult(const SignInResult& result) {
    // Cleared first, so that StopAccountWorkers, if it comes later, does not treat this finished
    // sign-in as abandoned.
    m_signInRunning = false;
    // Written as the SIP server's balance text is: to the fen, never rounded.
    if (result.balanceRead) ShowBalance(MoneyText(result.balanceFen));
    if (m_pChargeDialog != nullptr) {
        m_pChargeDialog->NoteSignIn(result.granted, result.left);
        m_pChargeDialog->ShowSignResult(result.text, 5);
    }
    EndSignInWaiting();
}

void KNMainDialog::EndSignInWaiting() {
    // Either the charge page or its sign panel may be missing, and then there is no waiting
    // picture to end.
    KNSignDialog* panel = m_pChargeDialog != nullptr ? m_pChargeDialog->GetSignPanel() : nullptr;
    if (panel != nullptr) panel->EndWaiting();
}

void KNMainDialog::EndAccount() {
    // The login's group worker stops first, so none of its answers can arrive while the account
    // below is being cleared.
    m_loginGroupWorker.Stop();
    // The conference window's group goes with the account; the member saves
    // made in it are on the account's queue already.
    if (m_pCallFriendGroupDialog != nullptr) m_pCallFriendGroupDialog->EndAccount();
    // A group created, renamed, deleted or saved is the subscriber's word:
    // the changes on the account's queue go on under the account they were
    // made in (each request carries the number), and their answers show
    // nothing to the next login.
    ++m_groupChangeLogin;
    // The record of which queries are older than written names and members belongs to the login
    // that ends.
    m_groupWrites.clear();
    m_groupQueryWorker.Stop();
    StopGroupPageReload();
    if (m_pChargeDialog != nullptr) m_pChargeDialog->GetRechargePanel()->AbandonRecharge();
    // The member picker ends its account work only once its window stands.
    if (m_pMemManagerDialog != nullptr && m_pMemManagerDialog->GetSafeHwnd() != nullptr) {
        m_pMemManagerDialog->EndAccount();
    }
    // What the subscriber typed is not the next account's to see or store.
    if (m_pSearcherDialog != nullptr) m_pSearcherDialog->EndAccount();
    if (m_pContact != nullptr) m_pContact->ForgetAccountsSearch();
    if (m_pKeyBoard != nullptr) m_pKeyBoard->ForgetAccountsNumbers();
    // The account number and password go before the header is cleared, so nothing later in this
    // method still sees them.
    ForgetAccount();
    m_password.Empty();
    SetHeaderName(CString());
    // The balance asked for, or shown, was the account's.
    HideBusyAnimation();
    m_balanceText.Empty();
    m_balancePanel.m_text = " ";
    m_balancePanel.Show();
    // Level 11 means no level image. A whole repaint follows, as in SetUserLevel, but only when
    // the window exists.
    m_userLevel = 11;
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void KNMainDialog::StopThreads() {
    // Every worker and queue of every account is stopped, including the group-change queues of
    // earlier logins. Both the destructor and DestroyWindow call this, so it must be harmless to
    // run twice.
    if (m_accountWorkers != nullptr) m_accountWorkers->Stop();
    m_stopper->Stop();
    m_loginGroupWorker.Stop();
    m_groupPageWorker.Stop();
    for (const auto& queue : m_groupChanges) queue.second->Stop();
    m_groupQueryWorker.Stop();
    for (OwnedThread* t : {&m_advertPagesThread, &m_advertShowThread}) t->Stop();
}

void KNMainDialog::RestoreFullDrag() {
    if (m_fullDragSaved) {
        ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, m_fullDragBefore, nullptr, 0);
        // Clearing the flag makes a second call do nothing, so the user's setting is restored at
        // most once.
        m_fullDragSaved = false;
    }
}

BOOL KNMainDialog::DestroyWindow() {
    // Set first, so that no pop-up can be made while the owners below are being reset.
    m_popupsClosed = true;
    // No thread may outlive what it touches: they end before any page goes.
    StopThreads();
    RestoreFullDrag();
    m_largeFont.DeleteObject();
    // The raw interface pointers into pages are cleared before the pages that own them are reset,
    // so the host's call states reach nothing freed.
    m_pSettings = nullptr;
    m_pRechargeFields = nullptr;
    // The host's call states reach no page that is gone.
    m_pCallPanel = nullptr;
    m_pIncomingCall = nullptr;
    m_pConfigurationDialog.reset();
    m_pSearcherDialog.reset();
    m_pKeyBoard.reset();
    m_pChargeDialog.reset();
    m_pCallInComeDialog.reset();
    DeleteWebAdvertWindow();
    m_chatWindows.DestroyAll();
    if (m_pVolumeControl != nullptr) {
        // The volume controller is released explicitly before it is destroyed.
        m_pVolumeControl->Release();
        m_pVolumeControl.reset();
    }
    m_pChangeSkinDialog.reset();
    DeleteConferenceClient();
    m_pMemManagerDialog.reset();
    m_pContact.reset();
    m_pGroupCallDialog.reset();
    m_pHistoryDialog.reset();
    m_pCallFriendGroupDialog.reset();
    m_pSysMsgDialog.reset();
    m_pColorToolTip.reset();
    m_busyAnimation.Release();
    if (m_pTabCtrl != nullptr) {
        // The tab items and the selected and hovered pointers refer to the pages reset above. They
        // are cleared so the tab bar keeps nothing that points at a freed page.
        m_pTabCtrl->m_items.clear();
        m_pTabCtrl->m_pSelected = nullptr;
        m_pTabCtrl->m_pHovered = nullptr;
    }
    return CDialog::DestroyWindow();
}

void KNMainDialog::PublishProbeState(CProbeWriter& writer) {
    // The base class state is written first. The atomic flags are read with load, and the ending
    // and contact-sync figures are 0 or false while the workers do not exist.
    KNDialog::PublishProbeState(writer);
    writer.Add("account", m_account);
    writer.Add("headerName", m_headerName);
    writer.Add("balance", m_balanceText);
    writer.Add("contactDatabase", m_contactDatabase->path());
    writer.Add("webBase", m_webBase);
    writer.Add("selectedTab", GetSelectedTab());
    writer.Add("tabActions", m_tabActions);
    writer.Add("balanceQueries", m_balanceQueries);
    writer.Add("inCall", m_inCall.load());
    writer.Add("callConnected", m_callConnected.load());
    writer.Add("historyLoaded", m_historyLoaded.load());
    writer.Add("signInRunning", m_signInRunning.load());
    writer.Add("loginGroupReloadRunning", m_loginGroupWorker.Busy());
    writer.Add("groupChangeRunning", IsGroupChangeRunning());
    writer.Add("earlierGroupChanges", UnansweredGroupChangesOfEarlierAccounts());
    writer.Add("compact", m_compact);
    writer.Add("redTip", m_redTip);
    writer.Add("exitChoice", m_exitChoice);
    writer.Add("askChoice", m_askChoice);
    writer.Add("askAgain", m_askAgain);
    writer.Add("remembered", m_remembered);
    writer.Add("boxOpen", m_boxOpen);
    writer.Add("layoutReady", m_layoutReady);
    writer.Add("whole", IsWhole());
    writer.Add("headerEditing", m_headerEditing);
    writer.Add("userLevel", m_userLevel);
    writer.Add("unreadCount", m_unreadCount);
    writer.Add("dockEdge", m_dockEdge);
    writer.Add("groupReloadRunning", m_groupReloadRunning.load());
    // What a login leaves under way: the passes and writes still to come.
    writer.Add("pollsDelivered", m_pollsDelivered);
    writer.Add("syncsFinished", m_syncsFinished);
    writer.Add("contactSyncRunning", m_accountWorkers != nullptr && m_accountWorkers->IsContactSyncRunning());
    // Stopped at a logout and still giving up their requests.
    writer.Add("accountWorkersEnding", m_accountWorkers != nullptr ? m_accountWorkers->EndingWorkers() : 0);
    writer.Add("bookWritesPending", m_contactDatabase->WritesPending());
    writer.Add("advertPagesRunning", m_advertPagesThread.IsRunning());
    writer.Add("advertPagesLoading", m_largeBrowser.GetBusy() || m_smallBrowser.GetBusy());
    writer.BeginArray("groups");
    for (const FriendGrop* group : m_groups) {
        writer.BeginObject();
        writer.Add("name", group->group_name);
        writer.Add("id", group->group_id);
        writer.Add("type", group->group_type);
        writer.Add("members", static_cast<int>(group->members.size()));
        writer.EndObject();
    }
    writer.EndArray();
    writer.BeginArray("groupTreeRows");
    // Only rows of kind 0 that carry a user are listed, each by its display name.
    for (const auto& record : m_groupTree.m_records) {
        if (record->kind == 0 && record->user != nullptr) writer.Value(record->user->displayName.GetString());
    }
    writer.EndArray();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
