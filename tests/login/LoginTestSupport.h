// The login tests run the real host window and its login windows in this
// process, in a program folder of their own (the default skin copied in),
// against SIP, account and web stand-ins on free ports.
#pragma once

#include "host/CKestrinIMDlg.h"

#include <afx/afxwin.h>
#include <json/json.h>

#include "../support/KNLoginDialogProbe.h"
#include "../support/KNRegDialogProbe.h"
#include "../support/KNMainDialogProbe.h"
#include "../support/MessagePump.h"
#include "../support/Presses.h"
#include "../support/StandIns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kestrin {
namespace UI {
namespace Dialogs {
class KNLoginBKDialog;
class KNLoginDialog;
class KNLoginWaitDialog;
class KNMainDialog;
class KNMessageBox;
class KNRegDialog;
}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin

// The stand-ins of this test program (a CTest fixture started them).
const StandIns& Services();
// The program folder the tests run in (current folder), with its final
// backslash.
const std::string& ProgramFolder();

// The texts of the plain message boxes shown since the last call (the test
// program answers them with OK at once).
std::vector<std::string> TakeMessageBoxes();

// Waits (pumping) for a condition; generous, since CI machines are loaded.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 30000);

// Posted mouse and key input, as a user's would arrive, then the pump; a
// click is a click of its own (Presses.h): one near the last, too soon after
// it, waits until it can no longer end a double-click with it.
void ClickAt(CWnd* wnd, CPoint point);
void TypeInto(CWnd* edit, const std::string& text);
// Puts the text on the clipboard and pastes it into the edit.
void PasteInto(CWnd* edit, const std::string& text);
void PressKey(CWnd* wnd, UINT vk);

std::string TextOf(CWnd* wnd);

// The window's probe snapshot, parsed.
Json::Value Snapshot(CWnd* wnd);
// The first control of a kind and index in a snapshot's state, or null.
Json::Value ControlOf(const Json::Value& snapshot, const char* kind, int index);

// config.ini beside this program: the scrambled value, and the raw text.
CString ConfigValue(const char* section, const char* key);
std::string RawConfigValue(const char* section, const char* key);
void WriteConfig(const char* section, const char* key, const char* value);

// The SIP stand-in's log records of a kind.
std::vector<Json::Value> SipLog(const char* kind);
// Waits for at least `count` records of a kind.
bool WaitForSipLog(const char* kind, size_t count = 1, DWORD timeoutMs = 30000);
// POST to the SIP stand-in's controls; true on 200.
bool SipControl(const std::string& path, const std::string& json);

// A test with a fresh host window (config.ini, databases and the stand-ins'
// state reset first).
class HostTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the host as the program does at start-up.
    void StartHost();
    // Closes the host as the program does at exit, then the SIP core goes
    // too, so the next test starts afresh.
    void StopHost();

    Kestrin::UI::Dialogs::KNLoginBKDialog* LoginWindow() const;
    Kestrin::UI::Dialogs::KNLoginDialog* LoginPage() const;
    // The registration page, made (hidden) if nothing has shown it yet.
    Kestrin::UI::Dialogs::KNRegDialog* RegisterPage() const;
    Kestrin::UI::Dialogs::KNLoginWaitDialog* WaitWindow() const;
    Kestrin::UI::Dialogs::KNMainDialog* MainWindow() const;
    Kestrin::UI::Dialogs::KNMessageBox* NoticeBox() const;

    // Types the account and password into the login page and clicks "登录".
    void LogInAs(const std::string& account, const std::string& password);
    // Logs in and waits for the main window.
    void LogInAndWait(const std::string& account, const std::string& password);
    bool HostHasTimer(UINT_PTR id) const;
    // A timer's tick, posted to the host and handled.
    void Tick(UINT_PTR id, int times = 1);

    std::unique_ptr<CKestrinIMDlg> host_;
};
