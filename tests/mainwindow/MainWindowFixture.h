// One main window made as the host makes it: constructed, created from its
// template with the desktop as parent, its text set; shown as after a login.
#pragma once

#include "MainWindowTestSupport.h"

#include "../support/KNMainDialogProbe.h"

#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The button rectangles of the probe's controls, in the order the window made
// its buttons.
std::vector<RECT> ButtonRects(const Json::Value& snapshot);
// The rectangle of the child window with that id, in the window's client
// coordinates, from the probe.
RECT ChildRect(const Json::Value& snapshot, int id);
bool SameRect(const RECT& a, const RECT& b);
std::string Describe(const RECT& r);

// config.ini beside the test program: written and removed by the tests.
std::string ConfigIniPath();
void RemoveConfigIni();

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes the window; tests that need config.ini first write it.
    void MakeWindow();
    HWND Hwnd() const { return main_->GetSafeHwnd(); }
    Json::Value Probe() { return Snapshot(Hwnd()); }
    // The window's pages, surface and state by name.
    Kestrin::UI::Dialogs::KNMainDialogProbe Inside() const { return Kestrin::UI::Dialogs::Inside(main_.get()); }
    void ShowAsAfterLogin();

    std::unique_ptr<Kestrin::UI::Dialogs::KNMainDialog> main_;
};
