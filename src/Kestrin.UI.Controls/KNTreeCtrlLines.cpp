// A long list's tree: records for every line, items for the lines on screen.
// The common control lays out every item it holds at its first paint and
// deletes them one by one in a list of all of them, so a book of 100,000
// entries held the window for seconds at each fill. Here the control holds
// the group nodes and the entries of the lines in view and the one below
// (whose item the last row on screen paints), under a scroll bar kept over
// all the lines; scrolling gives the items to other records. The control's
// own scrolling is off: it would count only the items it holds.
#include "Kestrin.UI.Controls/KNTreeCtrl.h"

#include <afx/CWndLife.h>

#include <algorithm>

namespace Kestrin {
namespace UI {
namespace Controls {

void KNTreeCtrl::HoldOnlyLinesOnScreen() {
    if (!ASSERT_WND_THREAD(this)) return;
    m_onScreenOnly = true;
    ModifyStyle(0, TVS_NOSCROLL);
    ShowLines(m_top);
}

int KNTreeCtrl::LinesOnScreen() const {
    CRect client;
    GetClientRect(&client);
    const int height = std::max<int>(1, GetItemHeight());
    return std::max(1, (client.Height() + height - 1) / height);
}

int KNTreeCtrl::WholeLines() const {
    CRect client;
    GetClientRect(&client);
    return std::max(1, client.Height() / std::max<int>(1, GetItemHeight()));
}

int KNTreeCtrl::LineOf(const _KNTreeItemInfo* record) const {
    if (record == nullptr) return -1;
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].get() == record) return static_cast<int>(i);
    }
    return -1;
}

int KNTreeCtrl::FirstLineInView() const {
    if (m_onScreenOnly || GetSafeHwnd() == nullptr) return m_top;
    return std::max(0, LineOf(RecordOf(GetFirstVisibleItem())));
}

bool KNTreeCtrl::WantsItemFor(size_t line) const {
    return GetSafeHwnd() != nullptr && static_cast<int>(line) <= m_top + LinesOnScreen();
}

void KNTreeCtrl::ForgetSelectionUnlessKept() {
    if (m_selected != nullptr && LineOf(m_selected) < 0) m_selected = nullptr;
}

void KNTreeCtrl::FollowLinesLater() {
    if (m_followPosted || GetSafeHwnd() == nullptr) return;
    m_followPosted = PostMessage(kFollowLines) != FALSE;
}

LRESULT KNTreeCtrl::OnFollowLines(WPARAM, LPARAM) {
    m_followPosted = false;
    if (m_inClick > 0) m_followAfterClick = true;
    else ShowLines(m_top);
    return 0;
}

void KNTreeCtrl::ShowLines(int top, int before, int after) {
    if (!m_onScreenOnly || GetSafeHwnd() == nullptr) return;
    const int lines = static_cast<int>(m_records.size());
    // As the common control scrolls: no gap below the last line.
    top = std::max(0, std::min(top, lines - WholeLines()));
    const bool moved = top != m_top;
    m_top = top;
    const int from = std::max(0, top - before);
    const int to = std::min(lines, top + LinesOnScreen() + 1 + after);
    bool same = true;
    for (int i = 0; i < lines && same; ++i) {
        const _KNTreeItemInfo& r = *m_records[static_cast<size_t>(i)];
        if (r.kind == 0 && (r.item != nullptr) != (i >= from && i < to)) same = false;
    }
    if (!same) {
        m_moving = true;
        const bool redraw = !m_redrawOff;
        if (redraw) SetRedraw(FALSE);
        // The selection leaves first, so no deleted item hands it on.
        if (GetSelectedItem() != nullptr) SelectItem(nullptr);
        for (auto& r : m_records) {
            if (r->kind == 0 && r->item != nullptr) {
                const HTREEITEM item = r->item;
                r->item = nullptr;
                DeleteItem(item);
            }
        }
        for (int i = from; i < to; ++i) {
            _KNTreeItemInfo& r = *m_records[static_cast<size_t>(i)];
            if (r.kind != 0 || !r.user) continue;
            _KNTreeItemInfo* group = Find(r.user->teamKey, 1);
            if (group == nullptr || group->item == nullptr) continue;
            r.item = InsertItem(TVIF_TEXT | TVIF_PARAM, r.user->displayName, 0, 0, 0, 0,
                                reinterpret_cast<LPARAM>(&r), group->item, TVI_LAST);
            KeepGroupExpanded(*group);
        }
        if (m_selected != nullptr && m_selected->item != nullptr) SelectItem(m_selected->item);
        if (redraw) SetRedraw(TRUE);
        m_moving = false;
    }
    if (top < lines) {
        const HTREEITEM first = m_records[static_cast<size_t>(top)]->item;
        if (first != nullptr && GetFirstVisibleItem() != first) SelectSetFirstVisible(first);
    }
    UpdateScrollBar();
    if (!same || moved) Invalidate(TRUE);
}

void KNTreeCtrl::ShowLine(int line) {
    if (line < 0) return;
    const int whole = WholeLines();
    int top = m_top;
    if (line < top) top = line;
    else if (line >= top + whole) top = line - whole + 1;
    ShowLines(top);
}

void KNTreeCtrl::ShowSelectedLine() {
    if (!m_onScreenOnly || m_selected == nullptr || GetSafeHwnd() == nullptr) return;
    ShowLine(LineOf(m_selected));
}

void KNTreeCtrl::SelectRecord(_KNTreeItemInfo* record) {
    if (!ASSERT_WND_THREAD(this)) return;
    if (record == nullptr) return;
    if (m_onScreenOnly) ShowLine(LineOf(record));
    if (record->item != nullptr) SelectItem(record->item);
    if (m_onScreenOnly) ShowSelectedLine();
}

_KNTreeItemInfo* KNTreeCtrl::SelectedRecord() const {
    if (GetSafeHwnd() == nullptr) return nullptr;
    if (_KNTreeItemInfo* shown = RecordOf(GetSelectedItem())) return shown;
    return m_onScreenOnly ? m_selected : nullptr;
}

void KNTreeCtrl::RemoveRecord(_KNTreeItemInfo* record) {
    if (!ASSERT_WND_THREAD(this)) return;
    if (record == nullptr) return;
    // An item takes its record along.
    if (record->item != nullptr) {
        DeleteItem(record->item);
        return;
    }
    auto it = std::find_if(m_records.begin(), m_records.end(), [&](const auto& r) { return r.get() == record; });
    if (it == m_records.end()) return;
    std::unique_ptr<_KNTreeItemInfo> gone = std::move(*it);
    m_records.erase(it);
    CountEntry(*gone, -1);
    if (m_selected == gone.get()) m_selected = nullptr;
    FollowLinesLater();
}

void KNTreeCtrl::UpdateScrollBar() {
    if (m_redrawOff) return;  // shown with the redraw
    const int lines = static_cast<int>(m_records.size());
    CRect client;
    GetClientRect(&client);
    // Where the common control shows its own: when the lines overflow.
    const bool needed = lines * GetItemHeight() > client.Height();
    if (needed != ((GetStyle() & WS_VSCROLL) != 0)) ShowScrollBar(SB_VERT, needed);
    if (!needed) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = lines - 1;
    info.nPage = static_cast<UINT>(WholeLines());
    info.nPos = m_top;
    SetScrollInfo(SB_VERT, &info, TRUE);
}

LRESULT KNTreeCtrl::OnSetRedraw(WPARAM wParam, LPARAM) {
    m_redrawOff = wParam == FALSE;
    const LRESULT result = Default();
    // A fill ends here: the lines it left are shown once.
    if (wParam != FALSE && m_onScreenOnly && !m_moving) ShowLines(m_top);
    return result;
}

void KNTreeCtrl::OnSize(UINT type, int cx, int cy) {
    CTreeCtrl::OnSize(type, cx, cy);
    if (m_onScreenOnly && !m_moving) ShowLines(m_top);
}

void KNTreeCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    if (!m_onScreenOnly) {
        CTreeCtrl::OnKeyDown(ch, repeat, flags);
        return;
    }
    // The keys that move the selection, over all the lines as the common
    // control moves it over its items.
    const int lines = static_cast<int>(m_records.size());
    const int page = WholeLines();
    const int at = LineOf(m_selected);
    int target = 0;
    switch (ch) {
    case VK_DOWN: target = at + 1; break;
    case VK_UP: target = at - 1; break;
    case VK_NEXT: target = at + page; break;
    case VK_PRIOR: target = at - page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = lines - 1; break;
    default:
        CTreeCtrl::OnKeyDown(ch, repeat, flags);
        return;
    }
    // Without a selection only Home and End select.
    const bool relative = ch != VK_HOME && ch != VK_END;
    if (lines == 0 || (relative && at < 0)) return;
    SelectRecord(m_records[static_cast<size_t>(std::max(0, std::min(target, lines - 1)))].get());
}

BOOL KNTreeCtrl::OnMouseWheel(UINT flags, short delta, CPoint point) {
    if (!m_onScreenOnly) return CTreeCtrl::OnMouseWheel(flags, delta, point);
    UINT perNotch = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    const int step = perNotch == WHEEL_PAGESCROLL ? WholeLines() : static_cast<int>(perNotch);
    m_wheelRest += delta;
    const int notches = m_wheelRest / WHEEL_DELTA;
    m_wheelRest %= WHEEL_DELTA;
    if (notches != 0) ShowLines(m_top - notches * step);
    return TRUE;
}

void KNTreeCtrl::OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar) {
    if (!m_onScreenOnly) {
        CTreeCtrl::OnVScroll(code, pos, scrollBar);
        return;
    }
    const int page = WholeLines();
    int top = m_top;
    switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = static_cast<int>(m_records.size()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The 16-bit position of the message would stop at 65,535 lines.
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(SB_VERT, &info, SIF_TRACKPOS)) top = info.nTrackPos;
        break;
    }
    default:
        return;
    }
    ShowLines(top);
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
