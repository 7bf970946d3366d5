/*
 * Drives windows as a user would, by posting mouse and key messages and pumping them. It also
 * reads a window's state back from the probe as parsed JSON, plays scripted steps inside a modal
 * loop, finds shown windows and saves screen captures as PNG files. Each ScriptedSteps registers
 * itself in a shared list that the thread-timer callback walks. Each tick plays at most one step
 * of the script that owns that timer.
 */
#include "MainWindowTestSupport.h"

#include <afx/CProbe.h>

#include <windows.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

void PostMouse(HWND hWnd, UINT message, int x, int y) {
    if (message == WM_LBUTTONDOWN) {
        PostPress(hWnd, POINT{x, y});
    } else {
        // A move posted while this window holds the capture carries MK_LBUTTON, so the window sees
        // a drag; other messages carry no key flags.
        const WPARAM keys = message == WM_MOUSEMOVE && ::GetCapture() == hWnd ? MK_LBUTTON : 0;
        ::PostMessageA(hWnd, message, keys, MAKELPARAM(x, y));
    }
    PumpPending();
}

void ClickControl(HWND control) {
    RECT r{};
    ::GetClientRect(control, &r);
    QueueClick(control, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
    PumpPending();
}

void PostKey(HWND hWnd, UINT vk) {
    // lParam holds a repeat count of 1 and the scan code in bits 16-23; the key-up adds the
    // previous-state and transition bits. Unlike PostMouse, this does not pump.
    const UINT scan = ::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    ::PostMessageA(hWnd, WM_KEYDOWN, vk, 1 | (scan << 16));
    ::PostMessageA(hWnd, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
}

Json::Value Snapshot(HWND hWnd) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(CProbe::Snapshot(hWnd));
    // A snapshot that fails to parse yields a null value, so later lookups on it read as empty.
    if (!Json::parseFromStream(builder, in, &value, &errors)) return Json::Value();
    return value;
}

Json::Value ControlOf(const Json::Value& snapshot, const char* kind, int index) {
    const Json::Value& controls = snapshot["state"]["controls"];
    if (!controls.isArray()) return Json::Value();
    for (const Json::Value& c : controls) {
        if (c["kind"].asString() == kind && c["index"].asInt() == index) return c;
    }
    return Json::Value();
}

RECT RectOf(const Json::Value& value) {
    const Json::Value& r = value["rect"];
    // A missing or wrongly sized "rect" gives all -1.
    if (!r.isArray() || r.size() != 4) return RECT{-1, -1, -1, -1};
    return RECT{r[0].asInt(), r[1].asInt(), r[2].asInt(), r[3].asInt()};
}

namespace {

// Every live ScriptedSteps. A thread timer's callback gets no object, so OnTick finds its script
// here by timer id.
std::vector<ScriptedSteps*> g_scripts;

}  // namespace

ScriptedSteps::ScriptedSteps(std::function<HWND()> target, std::vector<std::function<void(HWND)>> steps)
    : target_(std::move(target)), steps_(std::move(steps)) {
    g_scripts.push_back(this);
    // A thread timer: its ticks come only when the loop has nothing else to
    // do, so every message a step posted is handled before the next step.
    timer_ = ::SetTimer(nullptr, 0, 15, &ScriptedSteps::OnTick);
}

ScriptedSteps::~ScriptedSteps() {
    ::KillTimer(nullptr, timer_);
    g_scripts.erase(std::find(g_scripts.begin(), g_scripts.end(), this));
}

void CALLBACK ScriptedSteps::OnTick(HWND, UINT, UINT_PTR id, DWORD) {
    for (ScriptedSteps* script : g_scripts) {
        // Skips a script whose step is still running, since a step that pumps can bring this tick
        // back. Also skips a finished script.
        if (script->timer_ != id || script->running_ || script->Done()) continue;
        HWND h = script->target_();
        // With no target window yet, no step is used up; it waits for a later tick.
        if (h == nullptr) return;
        // A step that pumps may see this timer again: it waits its turn.
        script->running_ = true;
        script->steps_[script->next_++](h);
        script->running_ = false;
        return;
    }
}

INT_PTR RunModalWith(CDialog& dialog, std::vector<std::function<void(HWND)>> steps) {
    ScriptedSteps script(
        [&dialog]() -> HWND {
            HWND h = dialog.GetSafeHwnd();
            // A window counts only once visible, so steps start after DoModal has shown the
            // dialog.
            return h != nullptr && ::IsWindowVisible(h) ? h : nullptr;
        },
        std::move(steps));
    // The script lives until DoModal returns; steps not played by then are dropped.
    return dialog.DoModal();
}

HWND FindShownWindowWithChild(int childId) {
    struct Search {
        int id;
        HWND found;
    } search{childId, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (::IsWindowVisible(h) && ::GetDlgItem(h, s->id) != nullptr) {
                s->found = h;
                // FALSE ends the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void SaveShotIfAsked(HWND hWnd, const char* name) {
    const char* dir = std::getenv("VONARI_SHOT_DIR");
    // With the variable unset or empty, nothing is drawn or saved.
    if (dir == nullptr || *dir == '\0') return;
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The repaint is pumped before the copy so the screen already shows the current state.
    PumpPending();
    RECT r{};
    ::GetWindowRect(hWnd, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
    // The copy reads screen pixels at the window's rectangle, so anything lying over the window is
    // captured too.
    HGDIOBJ old = ::SelectObject(memory, bmp);
    ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(memory, old);
    {
        // The memory DC's old bitmap is selected back before GDI+ wraps bmp.
        Gdiplus::Bitmap image(bmp, nullptr);
        CLSID png{};
        UINT count = 0, size = 0;
        Gdiplus::GetImageEncodersSize(&count, &size);
        std::vector<char> buffer(size);
        auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        Gdiplus::GetImageEncoders(count, size, codecs);
        for (UINT i = 0; i < count; ++i) {
            // The CLSID comes from the encoder whose MIME type matches PNG.
            if (wcscmp(codecs[i].MimeType, L"image/png") == 0) png = codecs[i].Clsid;
        }
        const std::string path = std::string(dir) + "\\" + name + ".png";
        // Each byte of the path becomes one wide character.
        std::wstring wide(path.begin(), path.end());
        image.Save(wide.c_str(), &png, nullptr);
    }
    ::DeleteObject(bmp);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}
