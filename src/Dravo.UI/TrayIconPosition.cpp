/*
 * Finds the screen position of the program's notification-area icon in up to three ways. The first
 * is the shell's Shell_NotifyIconGetRect where shell32 exports it. The second is the button
 * rectangle read from the notification toolbar out of the shell process's memory. The third is a
 * pixel scan of the screen after the icon is swapped for an all-black one. SetIcon must come
 * before LocateIcon, which returns -1 otherwise and lets the method choose the order of the last
 * two ways. GetNotifyAreaRect stores the area in m_notifyRect, which the scan searches, and a
 * found scan position is reused until a rescan interval passes.
 */
#include "Dravo.UI/TrayIconPosition.h"

#include <afx/HandleOwners.h>
#include "resources/resource.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdlib>

namespace {

HWND FindDescendant(HWND parent, const char* className) {
    struct Search {
        const char* name;
        HWND found;
    } search{className, nullptr};
    // EnumChildWindows visits all descendants, not just direct children; returning FALSE stops at
    // the first window of the class.
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            char name[256] = {};
            // 255 leaves room for the terminator in the zeroed buffer.
            GetClassNameA(w, name, 255);
            if (lstrcmpA(name, s->name) == 0) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Memory committed in another process, released on every path.
class RemoteBuffer {
public:
    // A failed allocation leaves address_ null, which callers test and the destructor skips.
    RemoteBuffer(HANDLE process, SIZE_T size)
        : process_(process),
          address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {}
    ~RemoteBuffer() {
        if (address_ != nullptr) {
            // MEM_RELEASE takes size 0 and frees the whole allocation.
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        }
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    void* get() const { return address_; }

private:
    HANDLE process_;
    void* address_;
};

bool ReadAll(HANDLE process, const void* address, void* out, SIZE_T size) {
    SIZE_T got = 0;
    // A partial read counts as a failure.
    return ReadProcessMemory(process, address, out, size, &got) && got == size;
}

// A 32-bit shell keeps 20-byte buttons with 32-bit pointers; a 64-bit one
// 32-byte buttons with 64-bit pointers. The record behind dwData starts with
// the owner window and the icon identifier in the same widths.
bool TargetIs32Bit(HANDLE process) {
    BOOL wow = FALSE;
    // A WOW64 target is taken as 32-bit; any other is taken to have this build's pointer width.
    if (IsWow64Process(process, &wow) && wow) {
        return true;
    }
    return sizeof(void*) == 4;
}

}  // namespace

CTrayIconPosition::CTrayIconPosition() {
    // GetVersionExA needs the size set first; m_version later picks the screen-scan fallback
    // point.
    m_version.dwOSVersionInfoSize = sizeof(m_version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(&m_version);
#pragma GCC diagnostic pop
}

void CTrayIconPosition::SetIcon(HWND owner, UINT id) {
    m_owner = owner;
    m_iconId = static_cast<int>(id);
}

int CTrayIconPosition::LocateIcon(CPoint& position, int method, int cacheMethod) {
    if (m_owner == nullptr || m_iconId == -1) {
        return -1;
    }
    CRect rect;
    if (AskSystem(rect)) {
        // The point is 4 pixels right and 6 down from the rectangle's top-left; the toolbar
        // results use the same offset.
        position = CPoint(rect.left + 4, rect.top + 6);
        return 1;
    }
    switch (method) {
    case 0:
        if (FindButtonRect(m_owner, m_iconId, rect)) {
            position = CPoint(rect.left + 4, rect.top + 6);
            return 1;
        }
        return LocateByScreenScan(position, cacheMethod) ? 1 : 0;
    case 1:
        if (LocateByScreenScan(position, cacheMethod)) {
            return 1;
        }
        {
            // Set even when not found: FindButtonRect has then left rect at the notification
            // area's rectangle, so the point lands near that area's top-left corner.
            const bool found = FindButtonRect(m_owner, m_iconId, rect);
            position = CPoint(rect.left + 4, rect.top + 6);
            return found ? 1 : 0;
        }
    case 2: {
        const bool found = FindButtonRect(m_owner, m_iconId, rect);
        position = CPoint(rect.left + 4, rect.top + 6);
        return found ? 1 : 0;
    }
    case 3:
        return LocateByScreenScan(position, cacheMethod) ? 1 : 0;
    default:
        return 0;
    }
}

bool CTrayIconPosition::AskSystem(CRect& rect) const {
    using GetRect = HRESULT(WINAPI*)(const NOTIFYICONIDENTIFIER*, RECT*);
    // GetModuleHandleA does not load shell32, and the export is looked up at run time, so the code
    // still runs where shell32 lacks it.
    HMODULE shell = GetModuleHandleA("shell32.dll");
    auto fn = shell ? reinterpret_cast<GetRect>(
                          reinterpret_cast<void*>(GetProcAddress(shell, "Shell_NotifyIconGetRect")))
                    : nullptr;
    if (fn == nullptr) {
        return false;
    }
    NOTIFYICONIDENTIFIER id{};
    id.cbSize = sizeof(id);
    id.hWnd = m_owner;
    id.uID = static_cast<UINT>(m_iconId);
    RECT r{};
    // A failing call or an empty rectangle falls through to the other methods.
    if (fn(&id, &r) != S_OK || IsRectEmpty(&r)) {
        return false;
    }
    rect = r;
    return true;
}

HWND CTrayIconPosition::FindNotifyToolbar() {
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    if (tray == nullptr) {
        return nullptr;
    }
    HWND notify = FindDescendant(tray, "TrayNotifyWnd");
    if (notify == nullptr) {
        return nullptr;
    }
    HWND toolbar = FindDescendant(notify, "ToolbarWindow32");
    // Without a toolbar child the notify window itself is returned; ReadToolbarButton then rejects
    // it by class.
    return toolbar != nullptr ? toolbar : notify;
}

CRect CTrayIconPosition::GetNotifyAreaRect() {
    HWND area = FindNotifyToolbar();
    CRect rect;
    if (area != nullptr && GetWindowRect(area, &rect)) {
        m_notifyRect = rect;
        return rect;
    }
    const int cx = GetSystemMetrics(SM_CXSCREEN);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    // For a 1920 x 1080 screen this gives (1880, 1060)-(1920, 1080).
    m_notifyRect = CRect(cx - 40, cy - 20, cx, cy);
    return m_notifyRect;
}

bool CTrayIconPosition::FindButtonRect(HWND owner, UINT id, CRect& rect) {
    // rect starts as the notification area and is overwritten only when the button is found and
    // shown.
    rect = GetNotifyAreaRect();
    return ReadToolbarButton(FindNotifyToolbar(), owner, id, rect);
}

bool CTrayIconPosition::ReadToolbarButton(HWND toolbar, HWND owner, UINT id, CRect& rect) {
    if (toolbar == nullptr) {
        return false;
    }
    char cls[256] = {};
    GetClassNameA(toolbar, cls, 255);
    // Only a real toolbar answers the TB_ messages below.
    if (lstrcmpA(cls, "ToolbarWindow32") != 0) {
        return false;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(toolbar, &pid);
    if (pid == 0) {
        return false;
    }
    const afx::KernelHandle process(
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_QUERY_INFORMATION, FALSE, pid));
    if (!process) {
        return false;
    }
    const bool narrow = TargetIs32Bit(process.get());
    const SIZE_T buttonSize = narrow ? 20 : 32;
    // TB_GETBUTTON and TB_GETITEMRECT write through the pointer inside the toolbar's own process,
    // so the buffer must live there; 32 bytes hold either button layout and a RECT.
    RemoteBuffer remote(process.get(), 32);
    if (remote.get() == nullptr) {
        return false;
    }
    const LRESULT count = SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (!SendMessageA(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(remote.get()))) {
            continue;
        }
        unsigned char button[32] = {};
        if (!ReadAll(process.get(), remote.get(), button, buttonSize)) {
            continue;
        }
        // The state byte is read at the same place in both layouts; the dwData pointer is read at
        // 12 in the 20-byte layout and at 16 in the 32-byte one.
        const unsigned char state = button[8];
        std::uint64_t data = 0;
        if (narrow) {
            std::uint32_t d32 = 0;
            memcpy(&d32, button + 12, 4);
            data = d32;
        } else {
            memcpy(&data, button + 16, 8);
        }
        std::uint64_t ownerValue = 0;
        std::uint32_t iconId = 0;
        if (narrow) {
            unsigned char record[8] = {};
            // A null or unreadable record skips this button rather than ending the search.
            if (data == 0 || !ReadAll(process.get(), reinterpret_cast<const void*>(data), record, 8)) {
                continue;
            }
            std::uint32_t o32 = 0;
            memcpy(&o32, record, 4);
            ownerValue = o32;
            memcpy(&iconId, record + 4, 4);
        } else {
            unsigned char record[12] = {};
            if (data == 0 || !ReadAll(process.get(), reinterpret_cast<const void*>(data), record, 12)) {
                continue;
            }
            memcpy(&ownerValue, record, 8);
            memcpy(&iconId, record + 8, 4);
        }
        // A button matches only when both the owner window and the icon identifier agree.
        if (ownerValue != reinterpret_cast<std::uintptr_t>(owner) || iconId != id) {
            continue;
        }
        // The icon's button is found but hidden, so the search ends without a rectangle.
        if (state & TBSTATE_HIDDEN) {
            return false;
        }
        if (!SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(remote.get()))) {
            return false;
        }
        RECT item{};
        if (!ReadAll(process.get(), remote.get(), &item, sizeof(item))) {
            return false;
        }
        // TB_GETITEMRECT gives toolbar client coordinates; mapping both corners turns them into
        // screen coordinates.
        MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&item), 2);
        rect = item;
        return true;
    }
    return false;
}

bool CTrayIconPosition::LocateByScreenScan(CPoint& position, int method) {
    // Method 0 means m_defaultMethod. Methods 1 to 3 index the rescan intervals of 60, 30 and 10
    // seconds, and any other value keeps a cached position with no time limit.
    const int m = method == 0 ? m_defaultMethod : method;
    const __time64_t elapsed = std::llabs(CTime::GetCurrentTime().GetTime() - m_lastScan.GetTime());
    bool keep = true;
    if (m >= 1 && m <= 3) {
        keep = elapsed <= m_rescanSeconds[m - 1];
    }
    // With method 2 and a scan 20 seconds old, 20 <= 30 keeps it, and the cached point is returned
    // without touching the screen; only a successful scan stores a time.
    if (keep && m_lastScan.GetTime() != 0) {
        position = m_lastScanPosition;
        return true;
    }
    // Also refreshes m_notifyRect, the area ScanScreenForIcon searches.
    const CRect area = GetNotifyAreaRect();
    // The all-black icon the screen scan shows in place of ours.
    HICON black = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_TRAY_SCAN));
    CPoint found;
    if (black != nullptr && ScanScreenForIcon(black, found)) {
        m_lastScan = CTime::GetCurrentTime();
        m_lastScanPosition = found;
        position = found;
        return true;
    }
    // When nothing is found, the fallback is the area's centre, moved to 6 pixels from its left
    // edge on NT 5 or later.
    position = area.CenterPoint();
    if (m_version.dwPlatformId == VER_PLATFORM_WIN32_NT && m_version.dwMajorVersion >= 5) {
        position.x = area.left + 6;
    }
    return false;
}

bool CTrayIconPosition::ScanScreenForIcon(HICON icon, CPoint& found) {
    NOTIFYICONDATAA nid{};
    nid.cbSize = sizeof(nid);
    nid.hWnd = m_owner;
    nid.uID = static_cast<UINT>(m_iconId);
    nid.uFlags = NIF_ICON;
    nid.hIcon = icon;
    // Swaps the tray icon for the given one, so the scan below can look for its black block.
    Shell_NotifyIconA(NIM_MODIFY, &nid);

    afx::WindowDC screenDC(nullptr);
    const HDC screen = screenDC;
    if (screen == nullptr) {
        return false;
    }
    // Masking off the two low bits of each channel lets near-black pixels count as black.
    auto black = [screen](int x, int y) { return (GetPixel(screen, x, y) & 0xFCFCFC) == 0; };
    bool result = false;
    // Rows are searched upward from 3 above the area's bottom, never reaching the top row; the
    // first row with a hit ends the search.
    for (int y = m_notifyRect.bottom - 3; y > m_notifyRect.top && !result; --y) {
        int run = 0;
        for (int x = m_notifyRect.left; x < m_notifyRect.right; ++x) {
            if (black(x, y) && black(x, y - 2) && black(x, y + 2)) {
                // Nine black columns in a row, each also black 2 rows above and below, count as
                // the icon: if the ninth is at x = 1009, found becomes (1008, y - 6).
                if (++run > 8) {
                    found = CPoint(x - 1, y - 6);
                    result = true;
                    break;
                }
            } else {
                run = 0;
            }
        }
    }
    // False when no row had such a run; found is then left unchanged.
    return result;
}
