// A long list filled in slices. Building a record for each of 100,000
// entries held the window for half a second at every fill, and freeing the
// old ones another 60 ms; here the entries beyond the first ones are added,
// and the records of an emptied list freed, on a timer of the tree. Timer
// messages are the last a message loop takes (after sent and posted
// messages, input and paints), so a slice runs only when nothing else waits:
// the first screenful is painted, keys and clicks are handled, and closures
// of the user-interface queue run between slices. A chain of posted messages
// instead would keep the queue never empty and hold back the paints and the
// input until its end.
#include "Kestrin.UI.Controls/KNTreeCtrl.h"

#include <afx/CWndLife.h>

#include <algorithm>

namespace Kestrin {
namespace UI {
namespace Controls {

namespace {

// A slice's time: short enough that a key pressed meanwhile is answered well
// within 100 ms, long enough that the timer's round trip costs little.
constexpr auto kSliceTime = std::chrono::milliseconds(25);
// Entries between looks at the clock and at waiting input.
constexpr size_t kCheckEvery = 128;
constexpr UINT kSliceTimerMs = 10;

}  // namespace

void KNTreeCtrl::AddUsersInSlices(const CString& teamKey, EntrySource next,
                                  std::shared_ptr<const Kestrin::Data::KNUser> look, size_t now) {
    if (!ASSERT_WND_THREAD(this)) return;
    StopFilling();
    if (!next) return;
    m_fill = std::make_shared<Fill>(Fill{teamKey, std::move(next), std::move(look)});
    const size_t screen = GetSafeHwnd() != nullptr ? static_cast<size_t>(m_top + LinesOnScreen() + 2) : 0;
    AddSlice(std::max(now, screen), false);
    KeepSlicing();
}

void KNTreeCtrl::StopFilling() { m_fill.reset(); }

void KNTreeCtrl::KeepSlicing() {
    if (GetSafeHwnd() == nullptr) return;
    if (m_fill != nullptr || !m_leftRecords.empty() || !m_leftNumbers.empty()) SetTimer(kSliceTimer, kSliceTimerMs);
    else KillTimer(kSliceTimer);
}

void KNTreeCtrl::AddSlice(size_t most, bool timed, SliceClock::time_point end) {
    // Held here: whatever an insert sets off may start another fill.
    const std::shared_ptr<Fill> fill = m_fill;
    if (fill == nullptr) return;
    _KNTreeItemInfo* group = Find(fill->teamKey, 1);
    if (group == nullptr || group->item == nullptr) {
        StopFilling();
        return;
    }
    size_t added = 0;
    for (size_t n = 0; n < most && m_fill == fill; ++n) {
        if (timed && n % kCheckEvery == kCheckEvery - 1 &&
            (SliceClock::now() >= end || HIWORD(::GetQueueStatus(QS_INPUT)) != 0)) {
            break;
        }
        auto record = std::make_unique<_KNTreeItemInfo>();
        record->kind = 0;
        record->user = std::make_unique<Kestrin::Data::KNUser>();
        const Next got = fill->next(*record->user);
        if (got == Next::Later) break;
        if (got == Next::End) {
            if (m_fill == fill) StopFilling();
            break;
        }
        ++added;
        record->user->teamKey = fill->teamKey;
        record->owner = this;
        record->look = fill->look;
        // The lines in view get their items as they come; the scroll bar
        // follows once a slice.
        AppendEntry(*group, std::move(record), !timed);
    }
    if (timed && m_onScreenOnly && added > 0) UpdateScrollBar();
}

void KNTreeCtrl::KeepForLater(std::vector<std::unique_ptr<_KNTreeItemInfo>> records,
                              std::unordered_map<std::string, int> numbers) {
    if (GetSafeHwnd() == nullptr || !m_onScreenOnly) return;  // freed here
    if (m_leftRecords.empty()) m_leftRecords.swap(records);
    else std::move(records.begin(), records.end(), std::back_inserter(m_leftRecords));
    if (m_leftNumbers.empty()) m_leftNumbers.swap(numbers);
    else m_leftNumbers.insert(numbers.begin(), numbers.end());
    KeepSlicing();
}

void KNTreeCtrl::FreeLeftovers(SliceClock::time_point end) {
    for (size_t n = 1; !m_leftRecords.empty(); ++n) {
        m_leftRecords.pop_back();
        if (n % kCheckEvery == 0 && SliceClock::now() >= end) return;
    }
    for (size_t n = 1; !m_leftNumbers.empty(); ++n) {
        m_leftNumbers.erase(m_leftNumbers.begin());
        if (n % kCheckEvery == 0 && SliceClock::now() >= end) return;
    }
    std::vector<std::unique_ptr<_KNTreeItemInfo>>().swap(m_leftRecords);
}

void KNTreeCtrl::OnTimer(UINT_PTR id) {
    if (id != kSliceTimer) {
        CTreeCtrl::OnTimer(id);
        return;
    }
    // Not while a click holds an item: the next tick adds the slice.
    if (m_inClick == 0 && !m_moving) {
        const SliceClock::time_point end = SliceClock::now() + kSliceTime;
        FreeLeftovers(end);
        if (SliceClock::now() < end) AddSlice(static_cast<size_t>(-1), true, end);
    }
    KeepSlicing();
}

void KNTreeCtrl::OnDestroy() {
    if (m_callIconTips && m_callIconTips->GetSafeHwnd() != nullptr) m_callIconTips->DestroyWindow();
    m_callIconTips.reset();
    StopFilling();
    KillTimer(kSliceTimer);
    m_leftRecords.clear();
    m_leftNumbers.clear();
    CTreeCtrl::OnDestroy();
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
