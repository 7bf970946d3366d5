/*
 * Builds a dialog holding one of each skinned control and routes painting and mouse input through
 * them. OnInitDialog places each control at a fixed client rectangle, makes this window host of
 * every collection and listener of the button, link and icon collections and the panel bar, then
 * applies the skin once. OnPaint draws everything into a memory bitmap copied out in one blit, and
 * the mouse handlers offer each message to the controls in a fixed order. Counters of paints,
 * frame changes and skin changes let tests see what happened.
 */
#include "SampleSkinWindow.h"

#include "Dravo.Drawing/DrawImageNineGrid.h"
#include "look_ids.h"
#include "skin/SkinManager.h"

using namespace Kestrin::UI;
using namespace Kestrin::UI::Controls;

void SamplePanelItem::Draw(CDC* dc) {
    // Pressed is darkest, then selected, then hover; any other state gets the pale default.
    const COLORREF c = m_state == Pressed ? RGB(11, 104, 204) : m_state == Hover ? RGB(120, 180, 240)
                       : m_state == Selected ? RGB(60, 140, 230) : RGB(210, 225, 240);
    dc->FillSolidRect(&m_rect, c);
}

BEGIN_MESSAGE_MAP(SamplePage, CDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL SamplePage::OnEraseBkgnd(CDC* dc) {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, m_colour);
    // Returning TRUE marks the background erased, so only the page's colour shows.
    return TRUE;
}

BEGIN_MESSAGE_MAP(SampleSkinWindow, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

SampleSkinWindow::SampleSkinWindow() : KNDialog(IDD_LOOK_SAMPLE, nullptr) {}

SampleSkinWindow::~SampleSkinWindow() {
    if (GetSafeHwnd() != nullptr) {
        DestroyWindow();
    }
}

bool SampleSkinWindow::Make() { return Create(IDD_LOOK_SAMPLE, nullptr) != FALSE; }

BOOL SampleSkinWindow::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText("示例窗口");
    SetWindowSize(sample::kWidth, sample::kHeight);
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();

    // Buttons 0 to 3 are 69 by 24 at y 40, 80 apart; sample::kOk aims 34 right and 12 down into
    // the first, at 54,52.
    buttons[0].Create(1, "确定", CRect(20, 40, 89, 64), skin->WndBtnNormalDefaultImage, skin->WndBtnNormalOverImage,
                      skin->WndBtnNormalDownImage);
    buttons[1].Create(2, "取消", CRect(100, 40, 169, 64), skin->WndBtnNormalDefaultImage,
                      skin->WndBtnNormalOverImage, skin->WndBtnNormalDownImage);
    buttons[2].Create(7, "双生", CRect(180, 40, 249, 64), skin->WndBtnNormalDefaultImage,
                      skin->WndBtnNormalOverImage, skin->WndBtnNormalDownImage);
    buttons[3].Create(7, "双生", CRect(260, 40, 329, 64), skin->WndBtnNormalDefaultImage,
                      skin->WndBtnNormalOverImage, skin->WndBtnNormalDownImage);
    // Close and minimise sit in the top-right corner, 25 by 18 each, with indexes 0 and 9.
    buttons[4].Create(0, "", CRect(394, 0, 419, 18), skin->WndTopBtnExitDefaultImage, skin->WndTopBtnExitOverImage,
                      skin->WndTopBtnExitDownImage);
    buttons[5].Create(9, "", CRect(369, 0, 394, 18), skin->WndTopBtnMiniDefaultImage, skin->WndTopBtnMiniOverImage,
                      skin->WndTopBtnMiniDownImage);
    buttonCollection.m_pHostWnd = this;
    buttonCollection.m_pEvent = this;
    for (auto& b : buttons) buttonCollection.Add(&b);

    const char* boxTexts[] = {"自动登录", "开机时自动启动Vonari"};
    for (int i = 0; i < 2; ++i) {
        // Two check boxes 140 by 13, 20 pixels apart; the saved width and height match the
        // rectangle.
        boxes[i].m_index = i;
        boxes[i].m_text = boxTexts[i];
        boxes[i].m_rect = CRect(20, 80 + 20 * i, 160, 93 + 20 * i);
        boxes[i].m_savedWidth = 140;
        boxes[i].m_savedHeight = 13;
        boxCollection.Add(&boxes[i]);
    }
    boxCollection.m_pHostWnd = this;

    panel.m_index = 0;
    panel.m_text = "窗口里的控件都由程序自己画出：按钮、复选框、文字、链接、图标按钮和标签页。";
    panel.m_rect = CRect(20, 125, 240, 160);
    panel.m_textColor = RGB(90, 90, 90);
    panelCollection.Add(&panel);
    panelCollection.m_pHostWnd = this;

    links[0].Create(0, "注册账号", 200, 80, 60, 15, RGB(11, 104, 204));
    links[1].Create(1, "找回密码", 200, 100, 60, 15, RGB(11, 104, 204));
    linkCollection.m_pHostWnd = this;
    linkCollection.m_pEvent = this;
    for (auto& l : links) linkCollection.Add(&l);

    iconButton.Create(20, "视频", CRect(340, 36, 410, 68), 32, 32, "Icon_Camera.ico", "", RGB(0xCD, 0xCE, 0xD0),
                      RGB(0xF0, 0xF2, 0xF1));
    iconCollection.m_pHostWnd = this;
    iconCollection.m_pEvent = this;
    iconCollection.Add(&iconButton);

    for (auto& p : pages) {
        p.Create(IDD_LOOK_PAGE, this);
    }
    tabs = std::make_unique<KNTabCtrl>();
    tabs->m_pOwner = this;
    tabs->ApplySkin(skin);
    tabs->SetRect(CRect(20, 170, 400, 208));
    const char* captions[] = {"通讯录", "拨号", "历史"};
    for (int i = 0; i < 3; ++i) {
        tabs->AddItem(i, captions[i], "", "", &pages[i]);
    }
    tabs->LayoutItems(400, 420);
    tabs->SelectItem(0);

    for (int i = 0; i < 3; ++i) {
        // Indexes 30 to 32 differ from every index the other controls were created with.
        panelItems[i].m_index = 30 + i;
        panelBar.m_items.push_back(&panelItems[i]);
    }
    panelBar.m_pOwner = this;
    panelBar.m_pListener = this;
    panelBar.Layout(CRect(370, 70, 400, 170));

    if (CWnd* edit = GetDlgItem(IDC_LOOK_EDIT)) {
        edit->MoveWindow(250, 120, 110, 40);
    }
    OnSkinChanged();
    // OnSkinChanged counts itself, so the counter is cleared after this first call and counts only
    // later changes.
    skinChanges = 0;
    return TRUE;
}

void SampleSkinWindow::OnSkinChanged() {
    ++skinChanges;
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    // Both pictures are reloaded and five collections re-skinned; the tab control and panel bar
    // are not touched here.
    LoadGdiplusImage(skin->MsgWndBackground, background);
    LoadGdiplusImage(skin->MainWndBackground, mainBackground);
    buttonCollection.ApplySkin(skin);
    boxCollection.ApplySkin(skin);
    panelCollection.ApplySkin(skin);
    linkCollection.ApplySkin(skin);
    iconCollection.ApplySkin(skin);
    if (GetSafeHwnd() != nullptr) Invalidate();
}

void SampleSkinWindow::OnPaint() {
    ++paints;
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&client, RGB(255, 255, 255));
    // The message background is nine-grid stretched with cuts at x 10 and 300 and y 25 and 135,
    // into a rectangle one pixel short of the client on each axis.
    DrawImageNineGrid(memory.GetSafeHdc(), background.get(), 10, 300, 25, 135,
                      CRect(0, 0, client.Width() - 1, client.Height() - 1));
    DrawCaption(&memory, client);
    if (Dravo::Drawing::IsImageLoaded(mainBackground.get())) {
        // the main window's tab strip, as the tabs are drawn for it
        Gdiplus::Graphics g(memory.GetSafeHdc());
        // A 283 by 42 piece of the main background taken from 1,86 is stretched to the client
        // width less 3 at y 166, behind the tab strip.
        g.DrawImage(mainBackground.get(), Gdiplus::Rect(1, 166, client.Width() - 3, 42), 1, 86, 283, 42,
                    Gdiplus::UnitPixel);
    }
    // Later drawers paint over earlier ones, so the tabs and panel bar come out on top.
    buttonCollection.DrawAll(&memory);
    boxCollection.DrawAll(&memory);
    panelCollection.DrawAll(&memory);
    linkCollection.DrawAll(&memory);
    iconCollection.DrawAll(&memory);
    tabs->Draw(&memory);
    panelBar.Draw(&memory);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
    SetRoundRegion();
}

BOOL SampleSkinWindow::OnEraseBkgnd(CDC*) { return TRUE; }

void SampleSkinWindow::OnMouseMove(UINT flags, CPoint point) {
    const bool took = buttonCollection.OnMouseMove(point) || boxCollection.OnMouseMove(point) ||
                      linkCollection.OnMouseMove(point) || iconCollection.OnMouseMove(point);
    tabs->OnMouseMove(point);
    panelBar.OnMouseMove(point);
    if (!took) {
        KNDialog::OnMouseMove(flags, point);
    }
}

void SampleSkinWindow::OnLButtonDown(UINT flags, CPoint point) {
    // A press goes to the first collection that takes it, then to the tabs if inside their
    // rectangle, then to the panel bar on an item, and only otherwise to KNDialog.
    if (buttonCollection.OnLButtonDown(point) || boxCollection.OnLButtonDown(point) ||
        linkCollection.OnLButtonDown(point) || iconCollection.OnLButtonDown(point)) {
        return;
    }
    if (tabs->m_rect.PtInRect(point)) {
        tabs->OnLButtonDown(point);
        return;
    }
    if (panelBar.HitTest(point) != nullptr) {
        panelBar.OnLButtonDown(point);
        return;
    }
    KNDialog::OnLButtonDown(flags, point);
}

void SampleSkinWindow::OnLButtonUp(UINT flags, CPoint point) {
    // Every release reaches the button and box collections, the tabs, the panel bar and KNDialog;
    // the link and icon collections get none.
    buttonCollection.OnLButtonUp(point);
    boxCollection.OnLButtonUp(point);
    tabs->OnLButtonUp(point);
    panelBar.OnLButtonUp(point);
    KNDialog::OnLButtonUp(flags, point);
}

void SampleSkinWindow::OnWindowPosChanged(WINDOWPOS* pos) {
    if (pos->flags & SWP_FRAMECHANGED) ++frameChanges;
    // Default lets the default handling run, which sends WM_SIZE and WM_MOVE.
    Default();
}
