// The main window: the caption-less skinned window the host shows after every
// successful login. It makes and owns every page and pop-up, hosts the five
// pages under its tab bar, shows account, balance and level in its title
// area, carries the volume sliders and two web pages, and holds what the
// pages and the host share: account, web base, databases, call groups,
// system messages and the call flags.
//
// Wide it is 758 x 576 (a 285-pixel left panel and a web page at the right),
// compact 285 x 576.
#pragma once

#include "Dravo.Drawing/DRFont.h"
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/BitmapSlider.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/IKNPanelBarEvent.h"
#include "Kestrin.UI.Controls/IKNTextLinkCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNIconButton.h"
#include "Kestrin.UI.Controls/KNIconButtonCollection.h"
#include "Kestrin.UI.Controls/KNMenu.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextLinkCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Controls/KNTreeCtrl.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/GroupRowFill.h"
#include "Kestrin.UI.Controls/PictureEx.h"
#include "Kestrin.UI.Controls/PressOnce.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/IAutoLoginSetting.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/ICallPanel.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/IKNChatHost.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/IIncomingCallView.h"
#include "Kestrin.UI.Dialogs/AccountPanels/IAccountRole.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/ICallControl.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/IContactsRole.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/IGroupsRole.h"
#include "Kestrin.UI.Dialogs/MainWindow/GroupChangeQueue.h"
#include "Kestrin.UI.Dialogs/MainWindow/IMainWindowHost.h"
#include "Kestrin.UI.Dialogs/MainWindow/IMainWindowThreads.h"
#include "Kestrin.UI.Dialogs/AccountPanels/IRechargeFields.h"
#include "Kestrin.UI.Dialogs/MainWindow/IWebBaseProvider.h"
#include "Kestrin.UI.Dialogs/MainWindow/KeysBackAtTouch.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNChatWindowMap.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "Kestrin.UI.Dialogs/Shared/OwnedPopups.h"
#include "base/OwnedThread.h"
#include "base/ThreadStopper.h"
#include "Kestrin.UI.Dialogs/Shared/UiWorker.h"
#include "core/ConfigDatabase.h"
#include "core/ContactDatabase.h"
#include "core/IKNAccountRequestOwner.h"
#include "core/KNAccountClient.h"
#include "core/KNAccountWorkers.h"
#include "data/FriendGrop.h"
#include "data/FriendGropList.h"
#include "data/SysMsg.h"
#include "data/userPhone.h"

#include <afx/CWebBrowser2.h>
#include <afx/HandleOwners.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include "resources/resource.h"

class C_ColorToolTip;
class KNCloseNoticeBox;
class KNWebAdvDialog;
class KNConfClient;
class KNAccountRequests;
class VolumeControl;
struct _LinphoneCore;

namespace Kestrin {
namespace UI {
class SkinInfo;
namespace Controls {
class KNTabCtrl;
}
namespace Dialogs {

class CContact;
class CKeyBoard;
class KNCallFriendGroupDialog;
class KNCallInComeDialog;
class KNChangeSkinDialog;
class KNChargeDialog;
class KNChatDialog;
class KNConfigurationDialog;
class KNGroupCallDialog;
class KNHistoryDialog;
class KNMemManagerDialog;
class KNMessageBox;
class KNSearcherDialog;
class KNSysMsgDialog;

class KNMainDialog : public KNDialog,
                     public IKNButtonCollectionEvent,
                     public Controls::IKNPanelBarEvent,
                     public IKNTextLinkCollectionEvent,
                     public IWebBaseProvider,
                     public IKNAccountRequestOwner,
                     public IMainWindowThreads,
                     public IKNChatHost,
                     public ICallControl,
                     public IContactsRole,
                     public IGroupsRole,
                     public IAccountRole {
public:
    enum { IDD = IDD_MAIN };
    // What OnButtonClick hears.
    enum ButtonIndex {
        MinimizeButton = 0,
        CloseButton = 1,
        SkinButton = 2,
        SettingsButton = 3,
        WidthButton = 4,
        SignInButton = 5,
        BalanceButton = 6,
        NarrowButton = 7,
        PresenceButton = 8
    };
    // Positions in m_buttons.
    enum ButtonSlot {
        MinimizeSlot = 0,
        CloseSlot,
        SkinSlot,
        SettingsSlot,
        ExpandSlot,
        ShrinkSlot,
        SignInSlot,
        BalanceSlot,
        NarrowSlot,
        ButtonCount
    };
    enum Tab { ContactTab = 0, DialTab = 1, GroupTab = 2, HistoryTab = 3, CreditTab = 4 };
    enum Timer { DockRevealTimer = 0, DockWatchTimer = 1, MeterTimer = 2, ShownRaiseTimer = 3, TrayKeysTimer = 4 };
    enum LayoutElement { AccountElement = 1, HeaderEditElement = 2, TabBarElement = 6, BalanceElement = 8 };
    static constexpr int kWideWidth = 758;
    static constexpr int kCompactWidth = 285;
    static constexpr int kHeight = 576;

    explicit KNMainDialog(CWnd* parent = nullptr);
    ~KNMainDialog() override;

    // ---- lifetime (KNMainDialog.cpp)
    BOOL OnInitDialog() override;
    // Stops the window's threads and waits for them, then deletes what the
    // window owns, then destroys it.
    BOOL DestroyWindow() override;
    void InitUI();
    void CreateTabBar(SkinInfo* skin);

    // ---- making part by part (KNMainDialogParts.cpp)
    // Create makes the whole window, unless MakeInParts was asked before it:
    // then Create makes the frame alone, and each MakeNextPart one more part
    // (the account transport, a page, a pop-up, the surface), each short
    // enough to be made at idle while the login window waits. The window is
    // shown only once whole.
    void MakeInParts() { m_makeInParts = true; }
    // Makes the next part; true while parts remain after it.
    bool MakeNextPart();
    void MakeWhole();
    bool IsWhole() const;
    int PartsMade() const { return m_partsMade; }
    // The action of a tab: every press on the window's own surface runs the
    // one of the tab it chose or, off the tabs, of the selected tab; a tab
    // selected by code runs none. The group tab reloads the groups only when
    // it is chosen (`onTab`), not at every press elsewhere on the window: a
    // menu, a refocus or a drag of the window asks the service nothing.
    void RunTabAction(int tab, bool onTab = true);
    // The dial tab with the number in the dial pad's box.
    void ShowNumberOnDialPad(const CString& number) override;
    int GetSelectedTab() const;
    CString WebBaseAddress() override { return m_webBase; }
    void PublishProbeState(CProbeWriter& writer) override;

    // The worker threads the host starts after a login and stops at logout
    // and exit. Both advertisement threads start once, at the first
    // successful login of the process.
    void StartSysMsgPoll() override;
    void StopSysMsgPoll() override;
    void StartContactSync() override;
    void StartAdvertThreads() override;
    void StopAll() override;

    // What the account workers ask and deliver, on the user-interface thread.
    AccountSession GetAccountSession() override;
    void OnSystemMessages(std::vector<SysMsg> messages) override;
    void OnContactSyncFinished(ContactSyncResult result) override;
    void OnSignInResult(const SignInResult& result) override;
    // Starts a reload of the call groups on a worker unless one runs; the
    // new list is swapped in on the user-interface thread and the group
    // page's rows follow. False when none was started.
    bool StartGroupReload() override;
    bool IsGroupReloadRunning() const override { return m_groupReloadRunning; }
    // The contact page's synchronisation; false while one runs already.
    bool StartPageSync() override;
    // How many poll results and synchronisation ends reached the windows.
    int PollsDelivered() const { return m_pollsDelivered; }
    int SyncsFinished() const { return m_syncsFinished; }

    // ---- surface (KNMainDialogLayout.cpp)
    void CreateButtons();
    void LoadSkinImages(SkinInfo* skin);
    void LoadVipImages(const CString& skinDirectory);
    void LayoutControls();
    CRect GetLayoutRect(int element, const CRect& client) const;
    void OnSkinChanged() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // ---- contact and group services (KNMainDialogGroups.cpp)
    // The group reload of a login: the requests run on a worker, the list
    // and the rows come back on the user-interface thread, dropped when the
    // account changed or a later reload was started meanwhile.
    void RefreshGroupTree();
    bool IsLoginGroupReloadRunning() const { return m_loginGroupWorker.Busy(); }
    void RemoveGroupTreeUsers();
    void FillGroupTree();
    // Logout: the account's groups, their rows and the hidden tree's, go.
    void ForgetGroups();
    void InitTrees();
    void InitFrequentContactsTree();
    void InitGroupTree();
    void InitRecordTree();
    // The number of the first SIP friend of that display name, else the text.
    CString FindFriendNumber(const CString& text);
    bool IsGroupNameUnused(const CString& name) const override;
    // The number's chat window brought up, or a new one for a contact of the
    // frequent-contacts tree; nothing for a number no contact has.
    void OpenChatWindow(const CString& number);
    // The chat windows' shared send key and the map's loss of a destroyed
    // window.
    int GetChatSendKey() const override { return m_chatSendKey; }
    void SetChatSendKey(int mode) override { m_chatSendKey = mode; }
    void OnChatWindowDestroyed(KNChatDialog* window) override { m_chatWindows.Forget(window); }
    void OnStatusInvisible();
    void UpdateDockEdge();
    // Timers 0 and 1: the docked window slides back onto the screen.
    void OnDockTimer(UINT_PTR id);
    void OnTextLinkClick(int index) override;
    // A group's row text: its name (cut at 20 bytes on a character boundary,
    // then "...") and its member count plus one in brackets.
    static CString GroupRowText(const FriendGrop& group);
    static CString ShortGroupName(const CString& name);
    // The rows of the group list, or the two default groups when it is empty.
    std::vector<CString> GroupRows() const;

    // Number location: the home location of a number from the database file.
    CString LookupNumberLocation(const CString& path, const CString& number) override;
    void QueryMobilePrefix(const CString& path, const CString& table, const CString& code,
                           const CString& number, int* areaId, int* shopId);
    CString QueryAreaName(const CString& path, const CString& table, const CString& key, bool byCode);
    void FillContactLocations(const CString& path, std::vector<userPhone*>& contacts);

    // ---- commands and close flow (KNMainDialogCommands.cpp)
    void OnButtonClick(int index) override;
    void ToggleWidth(int index);
    // The animation in the balance's place, then the query.
    void StartBalanceQuery();
    void StartSignIn();
    void QueryBalance() override;
    // After a charged call: the balance asked as the balance button asks it,
    // but offline nothing is said (the call's end has said so).
    void QueryBalanceAfterCall();
    // The query itself, with the host's watchdog for its reply.
    void AskBalance();
    void LoadMenus(SkinInfo* skin);
    void ShowTrayMenu();
    // Back from the tray or the taskbar: shown, not minimised, in front and
    // with the keyboard.
    void ShowFromTray();
    // Every message of the program, before any window takes it: brought to
    // the front by the program, the window asks for the keys again at the
    // subscriber's first touch of it, stamped with that input (KeysBackAtTouch.h).
    static void KeysAtTouch(const MSG& msg);
    void ShowSettingsMenu();
    void ShowAboutBox();
    void RequestClose();
    // Writes "LoginSuccessful" and "appRun" as "0" and has the host end the
    // program.
    void ExitProgram();
    void QuitApplication();

    // ---- what the neighbours give: the host, the SIP core, the account and
    // conference clients, the advertisement window (KNMainDialogHost.cpp)
    KNMessageBox* HostNoticeBox(int which) const;  // 0 first, 2 third
    // The text in the host's first notice box, shown.
    void ShowHostNotice(const CString& text) const override;
    void SetHostTimer(UINT_PTR id, UINT elapse) const override;
    void KillHostTimer(UINT_PTR id) const override;
    int CallSeconds() const override;
    void SetTrayFlashing(bool on) override;
    void StopPostCallCountdown() override;
    void IncomingCallDeclined() override;
    void SetLoginPageAutoLogin(bool on) override;
    void SendDtmf(char key) override;
    void AcceptCall() override;
    void TerminateCall() override;
    void ClearCallLogs() override;
    static void GlobalInitAccountTransport();
    static CString MacAddressText();
    static CString OsVersionText();
    void CreateWebAdvertWindow();
    // Made at its first showing, then shown in front, keyboard left alone.
    void ShowWebAdvertWindow();
    void DeleteWebAdvertWindow();
    void CreateConferenceClient();
    void DeleteConferenceClient();
    // The group changes of the logged-in account (the contact editor's, the
    // group page's, the conference window's member saves), each group's in
    // the order they were made, on the account's queue (GroupChangeQueue).
    // `done` runs on the user-interface thread with whether the service took
    // the change and its refusal text, unless the login ended (but for a
    // member save) or the window went meanwhile. False, and nothing sent,
    // with no account. An add gives a group without an identifier a new one
    // for the request only.
    bool AddGroup(const FriendGrop& group, GroupChangeDone done) override;
    bool RenameGroupOnService(const FriendGrop& group, const CString& name, GroupChangeDone done) override;
    bool DeleteGroupOnService(const CString& groupId, GroupChangeDone done) override;
    bool SaveGroupMembers(const FriendGrop& group, GroupChangeDone done) override;
    CString GroupNameToBe(const CString& groupId, const CString& listedName) const override;
    // A group change made in this login not answered yet.
    bool IsGroupChangeRunning() const;
    // Group changes made before a logout whose answers have not come yet.
    int UnansweredGroupChangesOfEarlierAccounts() const;
    // The conference client the conference window drives; null until the
    // pages are made.
    KNConfClient* ConferenceClient() const override { return m_pConfClient.get(); }

    // ---- the pop-ups a subscriber opens only on demand (KNMainDialogPopups.cpp)
    // Each is made at its first use, with the skin of that moment, and kept
    // until this window goes; logins and logouts reuse it. Null before the
    // window stands and once it is being destroyed.
    KNCallFriendGroupDialog* ConferenceWindow() override;
    KNMemManagerDialog* MemberPicker() override;
    KNChangeSkinDialog* SkinChooser();
    KNConfigurationDialog* SettingsWindow();
    // The same windows only when made already: a window never made holds
    // no conference, no list to refresh, nothing to clear.
    KNCallFriendGroupDialog* ConferenceWindowIfMade() const override { return m_pCallFriendGroupDialog.get(); }
    KNMemManagerDialog* MemberPickerIfMade() const override { return m_pMemManagerDialog.get(); }
    KNChangeSkinDialog* SkinChooserIfMade() const { return m_pChangeSkinDialog.get(); }
    KNConfigurationDialog* SettingsWindowIfMade() const { return m_pConfigurationDialog.get(); }
    // Logout: the pop-ups showing this account's work close with the main
    // window (the advertisement window, minimised or not, with them). The
    // conference window keeps its own close, which saves.
    void ClosePopups();
    // Logout, once the login window is in front: the close notice asked
    // meanwhile is answered with 取消, and every window the main window still
    // owns (a notice over it or over one of its pop-ups) goes.
    void CloseWhatItOwns();
    // The pop-ups it owns go with it when it is minimised and come back with
    // it; the docked conference window follows its moves.
    void TakePopupsAlong(UINT sizeType);
    // Into the tray with the pop-ups it owns; they come back when it is shown,
    // and `focus` (the control that had the keys before the close began, or
    // null) gets the keys back.
    void HideToTray(HWND focus);
    // Minimised by its own button or the tray icon; the control that had the
    // keys gets them back when the window comes back.
    void MinimizeAway();
    void FollowMove();
    // Whatever brought the window forward (a click, the keyboard, the tray,
    // another window closing), what it owns comes back over it once that is
    // done; one raise however many changes came before it.
    void RaisePopupsSoon();
    // The host asks before logging out, placed by the window's screen rectangle.
    void ConfirmSwitchUserOnHost(const CRect& screenClient);

    // ---- the account service under the names the rest of the program knows
    // (KNMainDialogRequests.cpp).
    // The transport, for a worker: the body posted to the URL, the reply's
    // bytes in *reply; it blocks until the reply, a failure or the window's stop.
    // Kept as a named operation; the program's own requests no longer call it
    // (they go through the account client on their workers), only tests do.
    AccountRequestOutcome PostRequest(const char* url, const char* body, std::string* reply) const;
    // Asks the service for the account's groups on a worker; when they come,
    // they are appended to m_groups without emptying it first, then `done`
    // runs with whether the service answered. Nothing runs when the window
    // or the account has gone by then. False when a query is under way.
    // Kept as a named operation; the login and the group tab reload through
    // PostGroupReload instead, so only tests call it.
    bool QueryGroups(std::function<void(bool answered)> done);
    bool IsGroupQueryRunning() const { return m_groupQueryWorker.Busy(); }
    // Deletes the group on the service on the account's group-change queue,
    // as DeleteGroupOnService does; m_groups stays as it is. Kept as a named
    // operation; the group page deletes through DeleteGroupOnService, so only
    // tests call it.
    bool DeleteGroup(const CString& groupId, GroupChangeDone done);

    // ---- the rest of what the pages reach (KNMainDialogPages.cpp)
    CString Account() const override { return m_account; }
    CString WebBase() const override { return m_webBase; }
    KNAccountClient AccountClient() const override { return m_accountClient; }
    CString MacText() const override { return m_macText; }
    CString OsText() const override { return m_osText; }
    ContactDatabase* GetContactDatabase() override { return m_contactDatabase.get(); }
    const FriendGropList& Groups() const override { return m_groups; }
    void RemoveGroup(const CString& groupId) override;
    void GroupAdded(const CString& name) override;
    void GroupsChanged() override;
    void GroupMembersShown(const CString& groupId, int members) override;
    void ShowAnswerNotice(const CString& text) override;
    void ContactEditorClosed() override;
    void HideHostNotice() const override;
    IMainWindowHost* Host() const { return m_pHost; }
    bool IsInCall() const override { return m_inCall; }
    bool IsCallConnected() const override { return m_callConnected; }
    // The call flags are written here only: the dial pad and the host's
    // call states tell what happened, and these keep the flags.
    void CallDialling() override;
    void CallOver() override;
    // The host's call states: a call under way, connected, or the last
    // call's connection forgotten (the idle pad).
    void CallUnderWay();
    void CallConnected();
    void CallConnectionForgotten();
    int UnreadCount() const override { return m_unreadCount; }
    void SetUnreadCount(int count) { m_unreadCount = count; }
    void MarkMessagesRead() override { m_unreadCount = 0; }
    const std::vector<std::unique_ptr<SysMsg>>& PendingSysMsgs() const override { return m_sysMsgs; }
    std::vector<SysMsg> TakePendingSysMsgs() override;
    void AddPendingSysMsgs(const std::vector<SysMsg>& messages) override;
    void ForgetSysMsgs() override;
    bool BeginSignIn() override;
    bool IsHistoryLoaded() const override { return m_historyLoaded; }
    void SetHistoryLoaded(bool loaded) override { m_historyLoaded = loaded; }
    // After each write of the book's writer.
    void OnBookWritten();
    CString RememberedContactNumber() const override;
    void RememberContact(const CString& name, const CString& number) override;
    void ContactStored(const CString& number) override;
    void CallFromDialPad(bool charged) override;
    void ShowAnsweredCall(const CString& number, const CString& name, const CString& area,
                          const CString& recordKey) override;
    void ShowDeclinedCall(const CString& name, const CString& area, const CString& recordKey) override;
    void BringUpDialTab(bool selectFirst, const KeysPlace& keys) override;
    void TabBarMouseMove(CPoint point) override;
    CWnd* Window() override { return this; }
    KNSearcherDialog* ContactEditor() override { return m_pSearcherDialog.get(); }
    KNSysMsgDialog* SystemMessagesWindow() override { return m_pSysMsgDialog.get(); }

    // ---- what the host writes at login, logout and from its SIP callbacks
    void SetHost(IMainWindowHost* host) { m_pHost = host; }
    // The account of the login under way, and its password for the contact
    // download's proof.
    void SetLoginAccount(const CString& account, const CString& password) {
        m_account = account;
        m_password = password;
        m_loggedOut = false;
    }
    // Logout: the account goes.
    void ForgetAccount() { m_account.Empty(); }
    // Logout, or a login the service refused: the account's requests still
    // under way are abandoned (their answers dropped), so the next account's
    // go out at once, but for its group changes and member saves, which go
    // on under it and show their answers to nobody; the conference window's
    // work for it ends; the dial box lists none of its numbers; the header
    // shows no number, balance or level of it.
    void EndAccount();
    ICallPanel* CallPanel() const { return m_pCallPanel; }
    IIncomingCallView* IncomingCall() const { return m_pIncomingCall; }
    IRechargeFields* RechargeFields() const { return m_pRechargeFields; }
    IAutoLoginSetting* Settings() const { return m_pSettings; }
    IMainWindowThreads* Threads() const { return m_pThreads; }
    ConfigDatabase* GetConfigDatabase() { return m_configDatabase.get(); }
    CString BalanceText() const { return m_balanceText; }
    // The tab selected by code: no tab action runs.
    void SelectTab(Tab tab);
    // The header's account line.
    void SetHeaderName(const CString& name);
    // The balance the service reported: the busy animation stops and goes,
    // the balance line shows the money.
    void ShowBalance(const CString& balance);
    void SetUserLevel(int level);

private:
    // The SIP core the window and its role operations use; null without one.
    _LinphoneCore* SipCore() const;
    // The tests' view of what follows; the program reaches it through the
    // accessors above.
    friend struct KNMainDialogProbe;

    // ---- state the pages, pop-ups and host share
    // How long the advertisement window waits after the first login.
    DWORD m_advertShowDelayMs = 20000;
    IMainWindowHost* m_pHost = nullptr;  // set by the host after Create
    CString m_account;                 // the logged-in account number
    CString m_headerName;
    CString m_balanceText;
    CString m_webBase;
    std::unique_ptr<ContactDatabase> m_contactDatabase;
    std::unique_ptr<ConfigDatabase> m_configDatabase;
    // The password of the login, for the contact download's proof.
    CString m_password;
    // The account's call groups, swapped whole by each reload.
    FriendGropList m_groups;
    KNAccountClient m_accountClient;
    std::unique_ptr<KNAccountWorkers> m_accountWorkers;
    std::vector<std::unique_ptr<SysMsg>> m_sysMsgs;  // pending system messages
    // The pages and pop-ups that the host's call states reach; null until
    // their windows stand.
    ICallPanel* m_pCallPanel = nullptr;
    IIncomingCallView* m_pIncomingCall = nullptr;
    IRechargeFields* m_pRechargeFields = nullptr;
    // The settings window once made; until then the login's choice lives in
    // config.ini alone, which the window reads when it is made.
    IAutoLoginSetting* m_pSettings = nullptr;
    IMainWindowThreads* m_pThreads = nullptr;
    int m_unreadCount = 0;
    int m_userLevel = 11;  // 0..5 a level image, 11 none
    int m_chatSendKey = 1;
    std::atomic<bool> m_inCall{false};
    std::atomic<bool> m_callConnected{false};
    std::atomic<bool> m_historyLoaded{false};
    std::atomic<bool> m_signInRunning{false};
    bool m_compact = false;
    bool m_headerEditing = false;
    CString m_macText;
    CString m_osText;
    KNChatWindowMap m_chatWindows;

    // Close-flow choices of config.ini, normalised.
    CString m_exitChoice;
    CString m_askChoice;
    bool m_redTip = false;
    bool m_askAgain = false;
    bool m_remembered = false;
    bool m_boxOpen = false;
    // The close notice while it asks (it runs its own loop).
    ::KNCloseNoticeBox* m_closeNotice = nullptr;
    INT_PTR RunCloseNotice(::KNCloseNoticeBox& box);
    // A conference or a call holds the window: said where the subscriber
    // looks, and true. Asked again at the box's answer, which may come
    // when a call rung and answered meanwhile is under way.
    bool CloseRefused();
    bool m_layoutReady = false;
    CPoint m_lastMousePoint{0, 0};
    int m_dockEdge = 0;

    // Pages and pop-ups, owned.
    std::unique_ptr<KNSearcherDialog> m_pSearcherDialog;
    std::unique_ptr<KNCallInComeDialog> m_pCallInComeDialog;
    std::unique_ptr<CKeyBoard> m_pKeyBoard;
    std::unique_ptr<KNChargeDialog> m_pChargeDialog;
    std::unique_ptr<CContact> m_pContact;
    std::unique_ptr<KNGroupCallDialog> m_pGroupCallDialog;
    std::unique_ptr<KNHistoryDialog> m_pHistoryDialog;
    std::unique_ptr<KNSysMsgDialog> m_pSysMsgDialog;
    std::unique_ptr<::KNWebAdvDialog> m_pWebAdvDialog;
    std::unique_ptr<VolumeControl> m_pVolumeControl;
    std::unique_ptr<KNConfClient> m_pConfClient;
    std::unique_ptr<C_ColorToolTip> m_pColorToolTip;
    std::unique_ptr<Controls::KNTabCtrl> m_pTabCtrl;
    // Makes the volume controller; tests give one over a fake device.
    std::function<std::unique_ptr<VolumeControl>()> m_makeVolumeControl;

    // The surface.
    Controls::KNButton m_buttons[ButtonCount];
    Controls::KNButtonCollection m_buttonCollection;
    Controls::KNTextLinkCollection m_linkCollection;
    Controls::PressOnce m_tabActionOnce;
    Controls::PressOnce m_balanceAreaOnce;
    Controls::KNIconButton m_presenceButton;
    Controls::KNIconButtonCollection m_iconButtonCollection;
    afx::IconHandle m_presenceIcon;
    CString m_presenceIconPaths[6];
    Controls::KNMenu m_trayMenu;
    Controls::KNMenu m_settingsMenu;
    Controls::KNTextPanel m_balancePanel;
    Controls::KNTextPanel m_titlePanel;
    Controls::KNTextPanel m_accountPanel;
    Controls::KNPanelCollection m_panelCollection;
    Dravo::Drawing::DRFont m_largeFont;
    Controls::KNTreeCtrl m_spareTree;
    Controls::KNTreeCtrl m_frequentTree;
    Controls::KNTreeCtrl m_recordTree;
    Controls::KNTreeCtrl m_groupTree;
    GroupRowFill m_groupRowFill;
    CWebBrowser2 m_largeBrowser;
    CWebBrowser2 m_smallBrowser;
    CBitmapSlider m_speakerSlider;
    CBitmapSlider m_microphoneSlider;
    CPictureEx m_busyAnimation;

    // Skin images of the surface.
    CString m_skinDirectory;
    SharedGdiplusImage m_leftBackground;
    SharedGdiplusImage m_rightBackground;
    SharedGdiplusImage m_smallAdBackground;
    GdiplusImagePtr m_onlineHead;
    GdiplusImagePtr m_offlineHead;
    GdiplusImagePtr m_levelImages[6];
    GdiplusImagePtr m_speakerIcon;
    GdiplusImagePtr m_microphoneIcon;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void DrawBackground(CDC* dc);

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnSizing(UINT side, LPRECT rect);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* window);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnNcLButtonUp(UINT hitTest, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg LRESULT OnSliderMessage(WPARAM id, LPARAM value);
    afx_msg void OnPresenceCommand(UINT id);
    afx_msg void OnDeleteFrequentContact();
    afx_msg void OnRenameFrequentContact();
    afx_msg void OnAddContactCommand();
    afx_msg void OnDialFrequentContact();
    afx_msg void OnNothingCommand();
    afx_msg void OnRemoveFrequentFriend();
    afx_msg void OnTrayExit();
    afx_msg void OnTrayShow();
    afx_msg void OnHelpPage();
    afx_msg void OnChangeAccount();
    afx_msg void OnDialRecord();
    afx_msg void OnClearRecords();
    afx_msg void OnSyncDoneNotice();
    afx_msg void OnRatesPage();
    afx_msg void OnShopPage();
    afx_msg void OnHelpPageAgain();
    afx_msg void OnAboutBox();
    afx_msg void OnAskAgainCommand();
    afx_msg void OnNoAutoLoginCommand();
    afx_msg void OnEditRecordContact();
    afx_msg void OnNewGroupCommand();
    afx_msg void OnRenameGroupCommand();
    afx_msg void OnDeleteGroupCommand();
    afx_msg void OnSettingsCommand();
    afx_msg void OnTreeClick(UINT id, NMHDR* header, LRESULT* result);
    afx_msg void OnTreeDblClk(UINT id, NMHDR* header, LRESULT* result);
    afx_msg void OnTreeRClick(UINT id, NMHDR* header, LRESULT* result);
    afx_msg void OnTreeSetFocus(UINT id, NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // The focus set anew inside the window (on `focus`, or where it is), so
    // that the display hands it the keys.
    void AskForKeys(HWND focus);
    // The two seconds after a restore from the tray: the keys asked for again.
    void OnTrayKeysTimer();
    static constexpr int kTrayKeysChecks = 8;
    int m_trayKeysChecks = 0;
    // The control that had the keys when the window went away: a minimised
    // window has none, and one shown again while still active gets none back.
    // Taken only as the window goes; none when the keys were elsewhere.
    void RememberFocus(HWND focus);
    // The window's own control that has the keys now, or null.
    HWND FocusInside() const;
    // The dial pad's number box, or null before the pad stands.
    HWND DialBox() const;
    HWND m_focusAway = nullptr;
    KeysBackAtTouch m_keysAtTouch;
    // A reload's outcome: the groups, and whether the account had none and
    // the two default groups were made on the service.
    struct GroupReload {
        FriendGropList groups;
        // The service answered; a failed query keeps the list as it was.
        bool answered = false;
        bool defaults = false;
    };
    static void AdvertPagesThread(ThreadStopper& stop, KNMainDialog* main, CString webBase);
    static void AdvertShowThread(ThreadStopper& stop, KNMainDialog* main, DWORD delayMs);
    // The query and, for an account with none, the two default groups on the
    // service; used by the login's reload and by the page's. Blocking, any
    // thread, ended early by the abort event.
    static GroupReload ReloadGroups(const KNAccountClient& client, const CString& account, HANDLE abortEvent);
    void ClearGroups();
    void StopThreads();
    // The account workers end; a synchronisation among them refills nothing.
    void StopAccountWorkers();
    void RestoreFullDrag();
    void OnGroupReloadDone(const CString& account, unsigned reloadNumber, unsigned ask, GroupReload reload);
    // The group tab's reload under way ends now; what it brings is dropped.
    void StopGroupPageReload();
    // Takes a reload's answer when it is this account's, the service answered
    // and nothing asked later has been taken already.
    bool TakeGroups(const CString& account, unsigned ask, GroupReload& reload);
    // The answer to query `ask` carries the names and members the list got
    // from the service's answers since that query was asked.
    void KeepNewerWrites(unsigned ask, FriendGropList& answer) const;
    // The hidden group tree's rows from the list held.
    void ShowGroupRows();
    // The logged-in account's queue of group changes, made at its first change.
    GroupChangeQueue& GroupChanges();
    // The same, null before its first change.
    const GroupChangeQueue* GroupChangesIfMade() const;
    // The listed group of that identifier; null when the list has none.
    const FriendGrop* ListedGroup(const CString& groupId) const;
    // The service took a rename or a member save of the account's group:
    // the list holds the group as it was sent until a newer answer comes.
    void GroupTaken(const CString& account, const FriendGrop& sent);
    // `done` for the editor and the pages: nothing of another login runs.
    GroupChangeDone ForThisLogin(GroupChangeDone done);
    void OnLoginGroupsLoaded(const CString& account, unsigned reloadNumber, unsigned ask, GroupReload reload);
    using GroupReloadDone = void (KNMainDialog::*)(const CString& account, unsigned reloadNumber, unsigned ask,
                                                   GroupReload reload);
    // The groups asked for on the worker, the login's or the page's; the
    // answer reaches done on this thread, numbered so a later ask wins.
    void PostGroupReload(UiWorker& worker, unsigned reloadNumber, GroupReloadDone done);
    // Runs on the user-interface thread while the window lives.
    void PostToWindow(std::function<void(KNMainDialog*)> effect);
    void DialSelectedItem(Controls::KNTreeCtrl& tree);
    void ShowEditor(const char* title, bool add, bool group, bool rename);
    void HideBusyAnimation();
    // The sign-in panel's waiting picture goes with its result or its drop.
    void EndSignInWaiting();

    // The parts of the window in the order they are made.
    struct MakingPart {
        void (KNMainDialog::*make)();
        const char* made;  // the start-up trace's word for it
    };
    static const MakingPart kMakingParts[];
    static const int kMakingPartCount;
    bool m_makeInParts = false;
    int m_partsMade = 0;
    void MakeAccountTransport();
    void MakeDeviceTexts();
    void MakeVolumeControl();
    void MakeContactEditor();
    void MakeIncomingCallWindow();
    void MakeDialPad();
    void MakeDialPadPictures();
    void MakeSysMsgWindow();
    void MakeContactPage();
    void MakeGroupPage();
    void MakeHistoryPage();
    void MakeCreditPage();
    // The surface's buttons and skin pictures, then its tab bar, trees and
    // layout: the page is shown.
    void MakeSurfacePictures();
    void MakeSurface();

    // Made at their first use, through the accessors above.
    std::unique_ptr<KNConfigurationDialog> m_pConfigurationDialog;
    std::unique_ptr<KNChangeSkinDialog> m_pChangeSkinDialog;
    std::unique_ptr<KNCallFriendGroupDialog> m_pCallFriendGroupDialog;
    std::unique_ptr<KNMemManagerDialog> m_pMemManagerDialog;
    // Set when the window starts to go: nothing is made after it.
    bool m_popupsClosed = false;
    // From a logout to the next login: nothing of the account pops up.
    bool m_loggedOut = false;
    // The notice of a late answer that came while the contact editor was open.
    CString m_noticeAfterEditor;
    bool m_noticeWaits = false;
    bool IsContactEditorOpen() const;
    bool CanMakePopup() const;
    OwnedPopups m_popupsAway;
    bool m_popupsRaiseQueued = false;
    bool m_raiseAfterPaint = false;
    // The frame before the last move, for the docked conference window.
    CRect m_lastFrame;
    bool m_frameKnown = false;

    // The window's own stop: ends a request of its transport under way.
    std::shared_ptr<ThreadStopper> m_stopper;
    OwnedThread m_advertPagesThread;
    OwnedThread m_advertShowThread;
    unsigned m_pageReloads = 0;
    bool m_advertStarted = false;
    std::atomic<bool> m_groupReloadRunning{false};
    int m_pollsDelivered = 0;
    int m_syncsFinished = 0;
    // What presses asked for, for the probe.
    int m_tabActions = 0;
    int m_balanceQueries = 0;
    // The system's full-window dragging when the window switched it off.
    BOOL m_fullDragBefore = TRUE;
    bool m_fullDragSaved = false;
    unsigned m_loginReloads = 0;
    // Every group query, the login's and the page's, in the order they were
    // asked; the list held is the answer to m_groupsAsk, and made the two
    // default groups when m_groupsWithDefaults.
    unsigned m_groupAsks = 0;
    unsigned m_groupsAsk = 0;
    // By group identifier, how many queries had been asked when the service
    // last took the group's name or members: an answer to one of those is
    // older than what the list holds of the group since.
    struct GroupWrites {
        unsigned name = 0;
        unsigned members = 0;
    };
    std::map<CString, GroupWrites> m_groupWrites;
    // Counts the logouts: a group change belongs to the login of its count.
    unsigned m_groupChangeLogin = 0;
    bool m_groupsWithDefaults = false;
    // Last: stopped, and so dropping what is under way, before anything
    // its effects touch goes.
    UiWorker m_loginGroupWorker{this};
    // The group tab's reload has a worker of its own: a logout ends it alone.
    UiWorker m_groupPageWorker{this};
    // Each account's group changes, by account: kept while the window lives,
    // so a change made before a logout goes on under its account, and one
    // made after a login back into it waits for those of its group.
    std::map<CString, std::unique_ptr<GroupChangeQueue>> m_groupChanges;
    UiWorker m_groupQueryWorker{this};
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
