/*
 * Runs the settings window. The constructor reads the two flags from config.ini, and OnInitDialog
 * builds the buttons, the check boxes and the version panel, skins them and places them. The tab
 * buttons switch between the login page (the two boxes) and the upgrade page (the version text and
 * the update button). A box click is split across press, release and capture loss, linked by
 * m_pressedBox; only a release on the pressed box changes a setting, and SwitchOn or SwitchOff
 * keep the box, the flag, config.ini and, for auto-run, the run key in step. Each update check
 * runs on a thread kept in m_updaterThreads under its launch number; the entry is dropped on the
 * UI thread when the thread ends, and all entries are joined before the window or the object goes.
 */
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNConfigurationDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawImageAt.h"
#include "Kestrin.UI.Dialogs/AccountPanels/IAccountRole.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/LaunchRecord.h"
#include "core/MachineTexts.h"
#include "core/ConfigFile.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CWndLife.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

using Controls::KNCheckBox;

// The upgrade page's panel shows this text, and the updater receives it as its v: field, so the
// two always agree.
const char KNConfigurationDialog::kVersionText[] = "3.2.0";
// SwitchOn shows this notice when the run key could not be written; SwitchOff shows the next one
// when it could not be removed.
const char KNConfigurationDialog::kAutoRunFailedText[] = "无法设置开机时自动启动Vonari";
const char KNConfigurationDialog::kAutoRunKeptText[] = "无法取消开机时自动启动Vonari";

// Button clicks do not arrive through this map; they reach OnButtonClick through the button
// collection hosted with this dialog.
BEGIN_MESSAGE_MAP(KNConfigurationDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

KNConfigurationDialog::KNConfigurationDialog(IAccountRole& account, CWnd* parent)
    : KNDialog(IDD, parent), m_accountRole(account) {
    // Both reads share the buffer. Only a stored "1" turns a flag on; a missing key or any other
    // text leaves it false.
    char buffer[kConfigValueBufferSize] = {};
    autoRun = ReadConfigValueScrambled("state_config", "AutoRun", buffer, "config.ini") == "1";
    autoLogin = ReadConfigValueScrambled("state_config", "AutoLogin", buffer, "config.ini") == "1";
}

KNConfigurationDialog::~KNConfigurationDialog() {
    // Each updater thread holds lambdas that name this object, so any thread still running is
    // waited for before the members go.
    JoinUpdaterThreads();
}

BOOL KNConfigurationDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The size comes first, because LayoutControls measures the client rectangle.
    SetWindowSize(kWidth, kHeight);
    // The controls must exist before LoadSkinImages applies the skin to their collections and
    // before LayoutControls moves them.
    CreateButtons();
    CreateCheckBoxes();
    LoadSkinImages();
    LayoutControls();
    RecordAppDirectory();
    // TRUE lets the default focus stand.
    return TRUE;
}

void KNConfigurationDialog::RecordAppDirectory() {
    WriteConfigValue("state_config", "AppDirectory", AppDirectoryOf(GetModulePath()), "config.ini");
}

BOOL KNConfigurationDialog::DestroyWindow() {
    // What the threads posted meanwhile finds the window gone.
    JoinUpdaterThreads();
    return KNDialog::DestroyWindow();
}

void KNConfigurationDialog::CreateButtons() {
    // Each button's id is its ButtonIndex, which OnButtonClick switches on. LayoutControls sets
    // the positions; the sizes given here match the ones it uses. The pictures come right after,
    // from NameButtonPictures.
    m_buttons[HideButton].Create(HideButton, "", CRect(0, 0, 25, 18), "", "", "");
    m_buttons[CloseButton].Create(CloseButton, "", CRect(0, 0, 25, 18), "", "", "");
    m_buttons[LoginPageButton].Create(LoginPageButton, "登录设置", CRect(0, 0, 100, 50), "", "", "");
    m_buttons[UpgradePageButton].Create(UpgradePageButton, "软件升级", CRect(0, 0, 100, 50), "", "", "");
    m_buttons[UpdateButton].Create(UpdateButton, "检查更新版本", CRect(0, 0, 102, 32), "", "", "");
    NameButtonPictures(SkinManager::Instance()->GetSkinInfo());
    // The collection keeps pointers into m_buttons, in index order.
    for (Controls::KNButton& button : m_buttons) {
        m_buttonCollection.Add(&button);
    }
    HostControls(m_buttonCollection, this);
}

void KNConfigurationDialog::CreateCheckBoxes() {
    // The index i is the BoxIndex (0 auto-run, 1 auto-login). OnLButtonUp compares it with
    // m_pressedBox.
    const char* texts[2] = {"开机时自动启动Vonari", "自动登录"};
    const bool ticked[2] = {autoRun, autoLogin};
    for (int i = 0; i < 2; ++i) {
        KNCheckBox& box = m_checkBoxes[i];
        box.m_index = i;
        box.m_text = texts[i];
        box.m_rect = CRect(0, 0, 70, 25);
        box.m_savedWidth = 70;
        box.m_savedHeight = 25;
        // The first ticks come from the flags the constructor read.
        box.m_checkState = ticked[i] ? KNCheckBox::Checked : KNCheckBox::Unchecked;
        m_checkBoxCollection.Add(&box);
    }
    HostControls(m_checkBoxCollection);

    CString version;
    version.Format("当前的版本是%s", kVersionText);
    m_panels[0].m_text = version;
    m_panels[0].m_rect = CRect(0, 0, 250, 20);
    m_panels[0].m_textColor = RGB(0, 0, 0);
    // The panel starts hidden; only ShowUpgradePage shows it, and PublishProbeState treats its
    // state as the current page.
    m_panels[0].m_state = Dravo::UI::DRControl::Hidden;
    m_panelCollection.Add(&m_panels[0]);
    HostControls(m_panelCollection);
}

void KNConfigurationDialog::NameButtonPictures(SkinInfo* skin) {
    // The hide button takes the skin's minimise pictures, and the close button takes its exit
    // pictures.
    m_buttons[HideButton].SetImages(skin->WndTopBtnMiniDefaultImage, skin->WndTopBtnMiniOverImage,
                                    skin->WndTopBtnMiniDownImage);
    m_buttons[CloseButton].SetImages(skin->WndTopBtnExitDefaultImage, skin->WndTopBtnExitOverImage,
                                     skin->WndTopBtnExitDownImage);
    // Both tab buttons share one set of pictures.
    for (int page : {LoginPageButton, UpgradePageButton}) {
        m_buttons[page].SetImages(skin->ConfigWndBtnDefaultImage, skin->ConfigWndBtnOverImage,
                                  skin->ConfigWndBtnDownImage);
    }
    m_buttons[UpdateButton].SetImages(skin->WndBtnMiddleDefaultImage, skin->WndBtnMiddleOverImage,
                                      skin->WndBtnMiddleDownImage);
}

void KNConfigurationDialog::OnSkinChanged() {
    // Made at its first showing, with the skin of that moment.
    if (GetSafeHwnd() == nullptr) return;
    // Before OnInitDialog there are no controls to repaint, and OnInitDialog picks up whatever
    // skin is current then.
    NameButtonPictures(SkinManager::Instance()->GetSkinInfo());
    LoadSkinImages();
    Invalidate();
}

void KNConfigurationDialog::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    // The background is reloaded on each skin change; OnPaint stretches it over the whole client
    // area.
    LoadGdiplusImage(skin->ConfigWndBackground, m_background);
    m_buttonCollection.ApplySkin(skin);
    m_checkBoxCollection.ApplySkin(skin);
    m_panelCollection.ApplySkin(skin);
}

void KNConfigurationDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    // With a client area 467 wide, hide spans x 417–442 and close spans 442–467, flush with the
    // right edge.
    m_buttons[HideButton].SetRect(CRect(CPoint(client.right - 50, client.top), CSize(25, 18)));
    m_buttons[CloseButton].SetRect(CRect(CPoint(client.right - 25, client.top), CSize(25, 18)));
    m_buttons[LoginPageButton].SetRect(CRect(CPoint(client.left + 1, client.top + 70), CSize(100, 50)));
    m_buttons[UpgradePageButton].SetRect(CRect(CPoint(client.left + 1, client.top + 120), CSize(100, 50)));
    m_buttons[UpdateButton].SetRect(CRect(CPoint(client.left + 240, client.top + 130), CSize(102, 32)));
    // The update button starts hidden, since the login page is shown first.
    m_buttons[UpdateButton].Hide();
    // The pages overlap: the auto-run box shares row 100 with the panel, and the auto-login box
    // shares row 130 with the update button. Only one page is visible at a time.
    m_checkBoxes[AutoRunBox].SetRect(CRect(CPoint(client.left + 220, client.top + 100), CSize(70, 25)));
    m_checkBoxes[AutoLoginBox].SetRect(CRect(CPoint(client.left + 220, client.top + 130), CSize(70, 25)));
    m_panels[0].SetRect(CRect(CPoint(client.left + 240, client.top + 100), CSize(250, 20)));
}

void KNConfigurationDialog::OnButtonClick(int index) {
    // Any index that is not a ButtonIndex is ignored.
    switch (index) {
    case HideButton:
        // Hiding keeps the current page, while closing first returns to the login page, so the
        // next showing starts there.
        HideWindow();
        break;
    case CloseButton:
        ResetPageAndHide();
        break;
    case LoginPageButton:
        ShowLoginSettingsPage();
        break;
    case UpgradePageButton:
        ShowUpgradePage();
        break;
    case UpdateButton:
        CheckForUpdate();
        break;
    default:
        break;
    }
}

void KNConfigurationDialog::SetAutoLogin(bool on) {
    // Unlike SwitchOn and SwitchOff, nothing is written to config.ini here, and TellLoginPage is
    // not called.
    autoLogin = on;
    KNCheckBox& box = m_checkBoxes[AutoLoginBox];
    // A box hidden by the upgrade page stays hidden; the page ticks it again.
    if (box.m_checkState != KNCheckBox::CheckHidden) {
        box.m_checkState = on ? KNCheckBox::Checked : KNCheckBox::Unchecked;
    }
    // UpdateWindow paints only what is already invalid; nothing here invalidates the box.
    if (GetSafeHwnd() != nullptr) UpdateWindow();
}

void KNConfigurationDialog::ShowLoginSettingsPage() {
    const bool ticked[2] = {autoRun, autoLogin};
    for (int i = 0; i < 2; ++i) {
        m_checkBoxes[i].Show();
        // The boxes that the upgrade page hid get their tick back from the flags.
        if (ticked[i]) m_checkBoxes[i].m_checkState = KNCheckBox::Checked;
    }
    m_buttons[UpdateButton].Hide();
    m_panels[0].m_state = Dravo::UI::DRControl::Hidden;
    Invalidate();
}

void KNConfigurationDialog::ShowUpgradePage() {
    m_checkBoxes[AutoRunBox].Hide();
    m_checkBoxes[AutoLoginBox].Hide();
    m_buttons[UpdateButton].Show();
    m_panels[0].Show();
    Invalidate();
}

void KNConfigurationDialog::ResetPageAndHide() {
    ShowLoginSettingsPage();
    ShowWindow(SW_HIDE);
}

CString KNConfigurationDialog::UpdaterParameters(const CString& macAddress, const CString& osVersion) {
    CString text;
    // GetString passes plain pointers through Format's variable arguments.
    text.Format("k:%s v:%s m:%s o:%s", "vonari", kVersionText, macAddress.GetString(), osVersion.GetString());
    return text;
}

void KNConfigurationDialog::CheckForUpdate() {
    const CString parameters =
        UpdaterParameters(GetMacAddressText(), GetOsVersionText());
    // The updater lies beside the executable, wherever the program was started from.
    const CString modulePath = GetModulePath();
    // For a module at "C:\App\x.exe" the last backslash is at 6, so Left(7) gives "C:\App\" with
    // its backslash. With no backslash, -1 + 1 = 0 gives an empty folder.
    const CString folder = modulePath.Left(modulePath.ReverseFind('\\') + 1);
    // RunUpdaterThread calls notice on its own thread; this passes ShowNotice to the UI thread,
    // where it runs only while the window lives.
    const CWndLife life(this);
    auto notice = [this, life](const CString& text) {
        AfxRunOnUiThreadFor(life, [this, text] { ShowNotice(text); });
    };
    // The thread's last act hands its release to this thread, which runs it
    // only after this call has stored the thread.
    const unsigned launch = ++m_lastLaunch;
    auto ended = [this, life, launch] {
        AfxRunOnUiThreadFor(life, [this, launch] { ReleaseUpdaterThread(launch); });
    };
    // Each launch has its own copy of the texts: a second click cannot change
    // what the first thread starts.
    OwnedThread& thread = m_updaterThreads[launch];
    if (!thread.Start([folder, parameters, notice, ended](ThreadStopper&) {
            RunUpdaterThread(folder, parameters, notice);
            ended();
        })) {
        // If the thread never started, its empty entry is removed and the notice is shown at once,
        // on this thread.
        m_updaterThreads.erase(launch);
        ShowNotice(kUpdaterFailedText);
    }
}

void KNConfigurationDialog::ReleaseUpdaterThread(unsigned launch) {
    const auto found = m_updaterThreads.find(launch);
    // The entry is missing when JoinUpdaterThreads has already joined and cleared everything.
    if (found == m_updaterThreads.end()) return;
    // Its work is done: the join waits only for the thread's exit.
    m_updaterThreads.erase(found);
}

void KNConfigurationDialog::JoinUpdaterThreads() {
    // Every thread is joined before the map is emptied.
    for (auto& launch : m_updaterThreads) launch.second.Join();
    m_updaterThreads.clear();
}

void KNConfigurationDialog::ShowNotice(const CString& text) {
    m_accountRole.ShowHostNotice(text);
}

void KNConfigurationDialog::TellLoginPage(bool on) {
    m_accountRole.SetLoginPageAutoLogin(on);
}

void KNConfigurationDialog::SwitchOff(int box) {
    KNCheckBox& shown = m_checkBoxes[box];
    if (box == AutoRunBox) {
        // If the run key cannot be removed, the box, the flag and config.ini are all left
        // unchanged.
        if (!SetAutoRun(false, GetModulePath(), m_runKey)) {
            // The value is still there: box, flag and config.ini keep saying so.
            ShowNotice(kAutoRunKeptText);
            return;
        }
        // The run key changes first, then the flag, then config.ini, so config.ini never claims a
        // state the key lacks.
        autoRun = false;
        WriteConfigValueScrambled("state_config", "AutoRun", "0", "config.ini");
    } else {
        autoLogin = false;
        WriteConfigValueScrambled("state_config", "AutoLogin", "0", "config.ini");
        // Else the login page's own box writes "1" again at the next login.
        TellLoginPage(false);
    }
    // The look is set last; OnLButtonUp invalidates the box.
    shown.m_checkState = KNCheckBox::Unchecked;
}

void KNConfigurationDialog::SwitchOn(int box) {
    KNCheckBox& shown = m_checkBoxes[box];
    if (box == AutoRunBox) {
        if (!SetAutoRun(true, GetModulePath(), m_runKey)) {
            // A failed switch-on forces everything to off, config.ini included, unlike a failed
            // switch-off, which changes nothing.
            shown.m_checkState = KNCheckBox::Unchecked;
            autoRun = false;
            WriteConfigValueScrambled("state_config", "AutoRun", "0", "config.ini");
            ShowNotice(kAutoRunFailedText);
            return;
        }
        autoRun = true;
        WriteConfigValueScrambled("state_config", "AutoRun", "1", "config.ini");
    } else {
        autoLogin = true;
        WriteConfigValueScrambled("state_config", "AutoLogin", "1", "config.ini");
        TellLoginPage(true);
    }
    shown.m_checkState = KNCheckBox::Checked;
}

void KNConfigurationDialog::DropBoxPress() {
    if (m_pressedBox < 0) return;
    // m_pressedBox is cleared before the look is restored, so a second call does nothing.
    KNCheckBox& box = m_checkBoxes[m_pressedBox];
    m_pressedBox = -1;
    // Only a pressed look is undone; a checked box never took one, so it stays checked.
    if (box.m_checkState == KNCheckBox::CheckPressed) {
        box.m_checkState = KNCheckBox::Unchecked;
        InvalidateRect(&box.m_rect);
    }
}

void KNConfigurationDialog::OnLButtonDown(UINT flags, CPoint point) {
    // The buttons see the press first, and true means one of them took it.
    if (m_buttonCollection.OnLButtonDown(point)) return;
    if (KNCheckBox* box = m_checkBoxCollection.HitTest(point)) {
        // Only the look changes at the press; the setting follows the click.
        DropBoxPress();
        m_pressedBox = box->m_index;
        // A checked box keeps its look while pressed; any other state shows the pressed look.
        if (box->m_checkState != KNCheckBox::Checked) {
            box->m_checkState = KNCheckBox::CheckPressed;
            InvalidateRect(&box->m_rect);
        }
        // The release comes here wherever it happens.
        SetCapture();
        return;
    }
    // A press outside every control goes to KNDialog's own handling.
    KNDialog::OnLButtonDown(flags, point);
}

void KNConfigurationDialog::OnLButtonUp(UINT flags, CPoint point) {
    // The buttons see every release.
    m_buttonCollection.OnLButtonUp(point);
    // The number is copied because the click path clears m_pressedBox before calling SwitchOn or
    // SwitchOff.
    const int pressed = m_pressedBox;
    KNCheckBox* hit = m_checkBoxCollection.HitTest(point);
    // Example: press box 0 and release over box 1; DropBoxPress returns box 0 to unchecked, and
    // nothing is written.
    if (pressed >= 0 && hit != nullptr && hit->m_index == pressed) {
        m_pressedBox = -1;
        // The current state decides: Checked turns the setting off, and CheckPressed (a pressed
        // unchecked box) turns it on.
        if (hit->m_checkState == KNCheckBox::Checked) SwitchOff(pressed);
        else SwitchOn(pressed);
        InvalidateRect(&hit->m_rect);
    } else {
        DropBoxPress();
    }
    KNDialog::OnLButtonUp(flags, point);
}

void KNConfigurationDialog::OnCaptureChanged(CWnd* window) {
    // Another window took the mouse before the release: no click.
    if (window == nullptr || window->GetSafeHwnd() != GetSafeHwnd()) DropBoxPress();
    KNDialog::OnCaptureChanged(window);
}

void KNConfigurationDialog::OnMouseMove(UINT flags, CPoint point) {
    // The check boxes have no hover look here.
    if (m_buttonCollection.OnMouseMove(point)) return;
    KNDialog::OnMouseMove(flags, point);
}

// The background is reported as erased; OnPaint covers the whole client area through the buffer.
BOOL KNConfigurationDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

void KNConfigurationDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    Dravo::Drawing::ClientPaintBuffer memory(&paint, client, RGB(255, 255, 255));
    // Drawing goes back to front: background, buttons, boxes, then the panel.
    DrawImageAt(&memory, m_background.get(), 0, 0, client.Width(), client.Height());
    m_buttonCollection.DrawAll(&memory);
    m_checkBoxCollection.DrawAll(&memory);
    m_panelCollection.DrawAll(&memory);
}

void KNConfigurationDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("autoRun", autoRun);
    writer.Add("autoLogin", autoLogin);
    // The upgrade page counts as shown while the version panel's state is Normal.
    writer.Add("upgradePage", m_panels[0].m_state == Dravo::UI::DRControl::Normal);
    writer.Add("updaterThreads", static_cast<int>(m_updaterThreads.size()));
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
