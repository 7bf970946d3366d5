// Small owners for raw GDI handles that live only during one drawing call:
// a selection that is put back, an object that is deleted, a memory DC.
#pragma once

#include <windows.h>

namespace Dravo {
namespace Drawing {

// A window's DC (the screen's for a null window), released at the end of the
// scope. Declared before the selections made into it, so they are put back
// while it is still held.
class WindowDC {
public:
    explicit WindowDC(HWND wnd) : wnd_(wnd), dc_(GetDC(wnd)) {}
    ~WindowDC() {
        if (dc_ != nullptr) {
            ReleaseDC(wnd_, dc_);
        }
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }
    operator HDC() const { return dc_; }

private:
    HWND wnd_;
    HDC dc_;
};

// Selects an object into a DC and selects the previous one back.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
    ~ScopedSelect() {
        if (old_ != nullptr) {
            SelectObject(dc_, old_);
        }
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Deletes a pen, brush, font, bitmap or region it was given.
template <class Handle>
class GdiObject {
public:
    explicit GdiObject(Handle h = nullptr) : h_(h) {}
    ~GdiObject() {
        if (h_ != nullptr) {
            DeleteObject(h_);
        }
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    Handle get() const { return h_; }
    operator Handle() const { return h_; }

private:
    Handle h_;
};

// A memory DC compatible with another, deleted at the end of the scope.
class MemoryDC {
public:
    explicit MemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDC() {
        if (dc_ != nullptr) {
            DeleteDC(dc_);
        }
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC get() const { return dc_; }
    operator HDC() const { return dc_; }

private:
    HDC dc_;
};

// Restores a DC's text colour and background mode.
class ScopedTextState {
public:
    explicit ScopedTextState(HDC dc) : dc_(dc), colour_(GetTextColor(dc)), mode_(GetBkMode(dc)) {}
    ~ScopedTextState() {
        SetTextColor(dc_, colour_);
        SetBkMode(dc_, mode_);
    }
    ScopedTextState(const ScopedTextState&) = delete;
    ScopedTextState& operator=(const ScopedTextState&) = delete;

private:
    HDC dc_;
    COLORREF colour_;
    int mode_;
};

}  // namespace Drawing
}  // namespace Dravo
