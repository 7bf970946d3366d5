/*
 * Shows a scrolling, read-only profile form: FieldCount labelled edit fields filled with the fixed
 * sample texts of kRows, three separator lines, and a vertical scroll bar over a content height of
 * 600. The fields are child windows that ScrollWindow moves. The labels and separators are painted
 * with the offset m_scrollPos subtracted. OnSize puts the offset and the bar back to the top,
 * OnVScroll moves them on thumb drags, and PaintTo draws through a buffer for both WM_PAINT and
 * WM_PRINTCLIENT.
 */
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUILFromViewDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "Kestrin.UI.Dialogs/Shared/KNFrameBitmaps.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CProbeWriter.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNUILFromViewDialog, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &KNUILFromViewDialog::OnPrintClient)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_CTLCOLOR()
    ON_CONTROL_RANGE(EN_SETFOCUS, FirstFieldId, FirstFieldId + FieldCount - 1, &KNUILFromViewDialog::OnFieldFocus)
END_MESSAGE_MAP()

namespace {

const COLORREF kFormColor = RGB(245, 245, 245);
// Separator heights in content coordinates, before the scroll offset is taken off.
const int kSeparatorY[] = {100, 165, 345};

struct FormRow {
    const char* label;
    RECT labelRect;
    RECT fieldRect;
    const char* sample;  // nothing supplies profile data: fixed sample texts
};

// The position label sits in the second column, in front of its field. The
// samples are short enough for their fields.
const FormRow kRows[KNUILFromViewDialog::FieldCount] = {
    {"呢    称:", {11, 14, 66, 27}, {65, 15, 115, 30}, "小薇"},
    {"备注姓名:", {162, 14, 217, 27}, {210, 15, 260, 30}, "薇薇"},
    {"帐    号:", {11, 36, 66, 49}, {65, 35, 115, 50}, "800123"},
    {"个性签名:", {11, 56, 66, 69}, {65, 55, 415, 98}, "每天都要开开心心的"},
    {"性    别:", {11, 114, 66, 127}, {65, 112, 95, 127}, "女"},
    {"年    龄:", {157, 114, 212, 127}, {210, 112, 240, 127}, "26"},
    {"国家/地区:", {11, 134, 71, 147}, {65, 133, 95, 148}, "中国"},
    {"省    份:", {157, 134, 212, 147}, {210, 133, 240, 148}, "广东"},
    {"城    市:", {302, 134, 357, 147}, {355, 133, 385, 148}, "深圳"},
    {"手    机:", {11, 190, 66, 203}, {65, 190, 125, 205}, "13800001"},
    {"电    话:", {157, 190, 212, 203}, {210, 190, 270, 205}, "26000000"},
    {"传    真:", {302, 190, 357, 203}, {355, 190, 415, 205}, "26000001"},
    {"邮    箱:", {11, 212, 66, 225}, {65, 210, 155, 225}, "wei@qq.com"},
    {"职    位:", {157, 212, 212, 225}, {210, 210, 300, 225}, "产品经理"},
    {"所在公司:", {11, 236, 66, 249}, {65, 235, 425, 250}, "Vonari网络电话"},
    {"地    址:", {11, 258, 66, 271}, {65, 255, 425, 270}, "广东省深圳市南山区科技园"},
    {"公司地址:", {11, 281, 66, 294}, {65, 275, 425, 290}, "广东省深圳市南山区高新南一道"},
    {"个人说明:", {11, 304, 66, 317}, {65, 295, 425, 325}, "喜欢旅行、摄影和打电话给朋友"},
    {"备注信息:", {11, 359, 66, 372}, {65, 360, 425, 450}, "大学同学"},
};

}  // namespace

KNUILFromViewDialog::KNUILFromViewDialog(CWnd* parent) : CDialog(IDD, parent) {
    // OnCtlColor hands this brush to the fields, so it lives as long as the dialog.
    m_fieldBrush.CreateSolidBrush(kFormColor);
}

KNUILFromViewDialog::~KNUILFromViewDialog() = default;

BOOL KNUILFromViewDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CreateFields();
    CreateLabels();
    LoadSkinImages();
    // OnSize builds the scroll range from this height.
    contentHeight = 600;
    return TRUE;
}

BOOL KNUILFromViewDialog::PreTranslateMessage(MSG* msg) {
    // Enter and Escape are swallowed so that the default dialog handling never ends the form.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void KNUILFromViewDialog::CreateFields() {
    for (int i = 0; i < FieldCount; ++i) {
        // The ids are consecutive, matching the focus range in the message map.
        m_fields[i].Create(kRows[i].fieldRect, this, FirstFieldId + i, kRows[i].sample);
    }
}

void KNUILFromViewDialog::CreateLabels() {
    // Emptying the collection first keeps a second call from registering each label twice.
    m_labelCollection.m_panels.clear();
    for (int i = 0; i < FieldCount; ++i) {
        m_labels[i].m_index = i;
        m_labels[i].m_text = kRows[i].label;
        m_labels[i].m_rect = kRows[i].labelRect;
        m_labels[i].m_textColor = RGB(0, 0, 0);
        m_labelCollection.Add(&m_labels[i]);
    }
    m_labelCollection.m_pHostWnd = this;
}

void KNUILFromViewDialog::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    // The separator bitmap is loaded at 477 x 1 pixels.
    KNFrameBitmaps::LoadSized(m_separator, skin->GetSkinDirectory() + "Wnd_Separator.bmp", 477, 1);
    m_labelCollection.ApplySkin(skin);
}

void KNUILFromViewDialog::OnPaint() {
    CPaintDC paint(this);
    PaintTo(&paint);
}

LRESULT KNUILFromViewDialog::OnPrintClient(WPARAM dc, LPARAM flags) {
    // A print request paints into the caller's device context with the same drawing as the screen.
    PaintTo(CDC::FromHandle(reinterpret_cast<HDC>(dc)));
    return 0;
}

void KNUILFromViewDialog::PaintTo(CDC* target) {
    CRect client;
    GetClientRect(&client);
    Dravo::Drawing::ClientPaintBuffer memory(target, client, kFormColor);
    const int p = m_scrollPos;
    // The separator is stretched over the form's width rather than copied
    // past its own 477 pixels.
    for (int y : kSeparatorY) {
        // Example: at scroll offset 50, the separator at 165 is drawn at 115.
        DrawBitmapStretch(&m_separator, &memory, CRect(10, y - p, client.right - 6, y - p + 1));
    }
    // The labels scroll with the fields, which are child windows.
    const CPoint origin = memory.SetViewportOrg(0, -p);
    // The labels' rectangles are in content coordinates; the shifted origin moves them up by the
    // offset, and it is restored afterwards.
    m_labelCollection.DrawAll(&memory);
    memory.SetViewportOrg(origin);
}

// Erasing is skipped because PaintTo covers the client area with the form colour itself.
BOOL KNUILFromViewDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

void KNUILFromViewDialog::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    pageHeight = cy;
    // The bar starts at the top again: the fields go back with it.
    if (m_scrollPos != 0) {
        // Scrolling down by the old offset puts the child fields back in their unscrolled places.
        ScrollWindow(0, m_scrollPos);
        m_scrollPos = 0;
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    // Positions 0 .. contentHeight - 1: a page of cy scrolls contentHeight - cy.
    info.nMax = contentHeight - 1;
    // Example: with cy = 400, nMax is 599 and the page is 400, so the highest position is 599 -
    // 400 + 1 = 200.
    info.nPage = cy > 0 ? static_cast<UINT>(cy) : 0;
    info.nPos = 0;
    SetScrollInfo(SB_VERT, &info, TRUE);
}

void KNUILFromViewDialog::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        GetScrollInfo(SB_VERT, &info, SIF_RANGE | SIF_PAGE);
        // The same formula keeps a dragged thumb from going past the last full page.
        const int highest = info.nMax - static_cast<int>(info.nPage) + 1;
        int next = static_cast<int>(pos);
        if (next > highest) next = highest;
        if (next < info.nMin) next = info.nMin;
        const int before = m_scrollPos;
        m_scrollPos = next;
        SetScrollPos(SB_VERT, next, TRUE);
        // Example: moving from 0 to 120 scrolls the child fields up by 120 pixels.
        ScrollWindow(0, before - next);
    }
    // Only thumb codes move the form; arrow and page codes change nothing but still repaint.
    Invalidate();
    CDialog::OnVScroll(code, pos, bar);
}

void KNUILFromViewDialog::OnFieldFocus(UINT id) {
    // The dialog selects a field's whole text when it gives it the focus; a
    // value to read shows only the caret.
    if (CWnd* field = GetDlgItem(static_cast<int>(id))) {
        // Selecting 0..0 leaves the caret at the start with nothing selected.
        field->SendMessage(EM_SETSEL, 0, 0);
    }
}

HBRUSH KNUILFromViewDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // Read-only fields ask as static controls: they sit on the form's colour.
    if (ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_EDIT) {
        // The base handler runs first for its default setup, then the colours are set over it.
        CDialog::OnCtlColor(dc, wnd, ctlColor);
        dc->SetBkColor(kFormColor);
        dc->SetTextColor(RGB(0, 0, 0));
        return static_cast<HBRUSH>(m_fieldBrush.GetSafeHandle());
    }
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void KNUILFromViewDialog::PublishProbeState(CProbeWriter& writer) {
    CDialog::PublishProbeState(writer);
    writer.Add("scrollPos", m_scrollPos);
    writer.Add("contentHeight", contentHeight);
    writer.Add("pageHeight", pageHeight);
    // Each label is published with its text and rectangle so tests can check the layout.
    writer.BeginArray("labels");
    for (const auto& label : m_labels) {
        writer.BeginObject();
        writer.Add("text", label.m_text);
        writer.AddRect("rect", label.m_rect);
        writer.EndObject();
    }
    writer.EndArray();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
