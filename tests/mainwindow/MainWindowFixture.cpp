/*
 * Helpers that read rectangles out of the probe's JSON snapshot, plus the fixture's life cycle.
 * Every test starts and ends without config.ini. MakeWindow builds the window from its template
 * under the desktop and sets its title. TearDown destroys the window if it still has a handle,
 * frees it, then pumps before removing config.ini again.
 */
#include "MainWindowFixture.h"

#include "core/ConfigFile.h"

#include <cstdio>

std::vector<RECT> ButtonRects(const Json::Value& snapshot) {
    std::vector<RECT> rects;
    for (const Json::Value& c : snapshot["state"]["controls"]) {
        if (c["kind"].asString() == "button") rects.push_back(RectOf(c));
    }
    return rects;
}

RECT ChildRect(const Json::Value& snapshot, int id) {
    for (const Json::Value& child : snapshot["children"]) {
        if (child["id"].asInt() == id) return RectOf(child);
    }
    // No child with that id gives all four sides -1 rather than an error, so a comparison fails
    // and prints it.
    return RECT{-1, -1, -1, -1};
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
    char text[80];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

std::string ConfigIniPath() { return GetConfigFilePath("config.ini").GetString(); }

void RemoveConfigIni() { ::DeleteFileA(ConfigIniPath().c_str()); }

void MainWindowTest::SetUp() { RemoveConfigIni(); }

void MainWindowTest::TearDown() {
    if (main_ != nullptr && main_->GetSafeHwnd() != nullptr) main_->DestroyWindow();
    main_.reset();
    // Pumped after the reset, so messages left over from the window's end are handled here and not
    // in the next test.
    PumpPending();
    RemoveConfigIni();
}

void MainWindowTest::MakeWindow() {
    main_ = std::make_unique<Kestrin::UI::Dialogs::KNMainDialog>(nullptr);
    ASSERT_TRUE(main_->Create(Kestrin::UI::Dialogs::KNMainDialog::IDD, CWnd::GetDesktopWindow()));
    main_->SetWindowText("Vonari");
}

void MainWindowTest::ShowAsAfterLogin() {
    main_->ShowWindow(SW_SHOW);
    main_->UpdateWindow();
    PumpPending();
}
