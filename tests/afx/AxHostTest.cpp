// The ActiveX site hosting the WebBrowser control in a dialog.
#include <gtest/gtest.h>

#include <afx/CProbe.h>
#include <afx/afxdisp.h>
#include <afx/afxole.h>

#include <thread>

#include "AfxTestSupport.h"
#include "afx_test_ids.h"

namespace {
class CBrowserDialog : public CDialog {
public:
    CBrowserDialog() : CDialog(IDD_BROWSER) {}
    CWebBrowser2 browser;
    CWebBrowser2 placeholder;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Control(dx, IDC_BROWSER, browser);
        DDX_Control(dx, IDC_BROWSER_PLACEHOLDER, placeholder);
    }
};
}  // namespace

TEST(AxHost, BrowserLivesInTheDialogAndTakesNavigationFromAnyThread) {
    CBrowserDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_BROWSER, CWnd::GetDesktopWindow()));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dialog.browser.HasControl());
    EXPECT_TRUE(dialog.placeholder.HasControl());
    // A template control whose class is the browser's CLSID is hosted too.
    EXPECT_NE(0, ::SendMessageA(::GetDlgItem(dialog.m_hWnd, IDC_BROWSER_BY_CLSID),
                                CAxHost::kGetControlMessage, 0, 0));
    // Wine's browser never loads a page: the probe shows what it was asked.
    dialog.browser.Navigate2("about:blank");
    EXPECT_NE(CProbe::Snapshot(dialog.browser.m_hWnd).find("\"requested\":\"about:blank\""), std::string::npos);
    // From a worker the navigation is carried to the user-interface thread:
    // nothing reached the browser on the worker itself.
    std::thread worker([&] { dialog.placeholder.Navigate2("about:worker"); });
    worker.join();
    EXPECT_TRUE(dialog.placeholder.GetRequestedURL().IsEmpty());
    EXPECT_TRUE(PumpUntil([&] { return dialog.placeholder.GetRequestedURL() == "about:worker"; }, 30000))
        << CProbe::Snapshot(dialog.placeholder.m_hWnd);
    EXPECT_NE(CProbe::Snapshot(dialog.placeholder.m_hWnd).find("\"requested\":\"about:worker\""), std::string::npos);
    // Moving the control moves the browser with it.
    dialog.browser.MoveWindow(2, 45, 300, 200);
    PumpPending();
    CRect client;
    dialog.browser.GetClientRect(&client);
    EXPECT_EQ(300, client.Width());
}

TEST(AxHost, ControlThatCannotBeMadeLeavesTheDialogWorking) {
    CBrowserDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_BROWSER, CWnd::GetDesktopWindow()));
    HWND broken = ::GetDlgItem(dialog.m_hWnd, IDC_BROKEN_CONTROL);
    ASSERT_NE(nullptr, broken);
    EXPECT_EQ(0, ::SendMessageA(broken, CAxHost::kGetControlMessage, 0, 0));
    // A browser bound to it does nothing and does not fail.
    CWebBrowser2 none;
    ASSERT_TRUE(none.SubclassWindow(broken));
    EXPECT_FALSE(none.HasControl());
    none.Navigate2("http://127.0.0.1/");
    none.Refresh();
    EXPECT_TRUE(none.GetLocationURL().IsEmpty());
    EXPECT_TRUE(none.GetRequestedURL().IsEmpty()) << "no browser was asked anything";
    none.UnsubclassWindow();
    // The dialog still ends as a dialog does.
    PostClick(::GetDlgItem(dialog.m_hWnd, IDOK));
    PumpPending();
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST(OleData, SourceHandsOutCopiesOfWhatItCached) {
    CClientDC screen(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 7, 5));
    COleDataSource source;
    STGMEDIUM medium{};
    medium.tymed = TYMED_GDI;
    medium.hBitmap = static_cast<HBITMAP>(bitmap.Detach());  // the source owns it now
    source.CacheData(CF_BITMAP, &medium);

    auto* data = static_cast<IDataObject*>(source.GetInterface(&IID_IDataObject));
    ASSERT_NE(nullptr, data);
    FORMATETC wanted = {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    EXPECT_EQ(S_OK, data->QueryGetData(&wanted));
    FORMATETC text = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(DV_E_FORMATETC, data->QueryGetData(&text));

    STGMEDIUM copy{};
    ASSERT_EQ(S_OK, data->GetData(&wanted, &copy));
    EXPECT_NE(medium.hBitmap, copy.hBitmap);
    BITMAP info{};
    ASSERT_NE(0, ::GetObjectA(copy.hBitmap, sizeof info, &info));
    EXPECT_EQ(7, info.bmWidth);
    EXPECT_EQ(5, info.bmHeight);
    ::ReleaseStgMedium(&copy);
}
