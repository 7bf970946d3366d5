// The real host window with its main window, made as the program makes them,
// against the account service and SIP server stand-ins of the test run.
#pragma once

#include "MainWindowFixture.h"

#include "../support/RecordingShell.h"
#include "../support/StandIns.h"
#include "../support/SwitchedConnectivity.h"

#include "host/CKestrinIMDlg.h"

#include <afx/IConnectivity.h>
#include <afx/IShellLauncher.h>

// The stand-ins of the CTest fixture, with the program's settings pointed
// at them.
StandIns& Services();

class HostedMainWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The host and with it the main window; config.ini as the test left it.
    void MakeHost();
    // The host and its windows gone, as at the program's end; config.ini stays.
    void EndHost();
    // A login through the host, waited for until the main window shows.
    bool LogIn(const char* account, const char* password);
    Kestrin::UI::Dialogs::KNMainDialog* Main() const { return host_->GetMainWindow(); }
    HWND MainHwnd() const { return Main()->GetSafeHwnd(); }
    Json::Value ProbeMain() { return Snapshot(MainHwnd()); }
    // WM_CLOSE messages the host got.
    int HostCloses() const { return closes_; }

    std::unique_ptr<CKestrinIMDlg> host_;
    RecordingShell shell_;
    SwitchedConnectivity network_;

private:
    static LRESULT CALLBACK CountCloses(HWND h, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR data);
    std::unique_ptr<CScopedSeam<IShellLauncher>> shellSeam_;
    std::unique_ptr<CScopedSeam<IConnectivity>> networkSeam_;
    int closes_ = 0;
};
