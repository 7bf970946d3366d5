// Owners of the system's handles: kernel objects and files, find handles,
// registry keys, WinINet handles, the mixer, icons, GDI objects and DCs, COM
// interfaces and COM task memory. Each handle is closed once, by its owner;
// the owners move and never copy.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <objbase.h>
#include <wininet.h>

#include <memory>

namespace afx {

// One handle and the way to close it. Traits names the handle's type, the
// value that means "none" and the call that closes it.
template <class Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept : h_(Traits::None()) {}
    explicit UniqueHandle(Handle h) noexcept : h_(h) {}
    UniqueHandle(UniqueHandle&& other) noexcept : h_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Handle get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return h_ != Traits::None(); }
    // Compares the handle held: owner == nullptr as with a raw handle.
    friend bool operator==(const UniqueHandle& owner, Handle h) noexcept { return owner.h_ == h; }
    friend bool operator!=(const UniqueHandle& owner, Handle h) noexcept { return owner.h_ != h; }

    // Gives the handle away; the owner holds none afterwards.
    Handle release() noexcept {
        const Handle h = h_;
        h_ = Traits::None();
        return h;
    }

    // Closes the handle held (if any) and holds h instead.
    void reset(Handle h = Traits::None()) noexcept {
        const Handle old = h_;
        h_ = h;
        if (old != Traits::None() && old != h) Traits::Close(old);
    }

private:
    Handle h_;
};

// An event, mutex, process or thread: "none" is null.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle None() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { ::CloseHandle(h); }
};
using KernelHandle = UniqueHandle<KernelHandleTraits>;

// A file from CreateFile: "none" is INVALID_HANDLE_VALUE, as CreateFile
// answers on failure.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle None() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) noexcept {
        if (h != nullptr) ::CloseHandle(h);
    }
};
using FileHandle = UniqueHandle<FileHandleTraits>;

// A search from FindFirstFile.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle None() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) noexcept {
        if (h != nullptr) ::FindClose(h);
    }
};
using FindHandle = UniqueHandle<FindHandleTraits>;

// An opened or created registry key.
struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle None() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { ::RegCloseKey(h); }
};
using RegistryKey = UniqueHandle<RegistryKeyTraits>;

// A WinINet session, connection or request handle.
struct InternetHandleTraits {
    using Handle = HINTERNET;
    static Handle None() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { ::InternetCloseHandle(h); }
};
using InternetHandle = UniqueHandle<InternetHandleTraits>;

// An open mixer device.
struct MixerHandleTraits {
    using Handle = HMIXER;
    static Handle None() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { ::mixerClose(h); }
};
using MixerHandle = UniqueHandle<MixerHandleTraits>;

// An icon the program made or extracted (not a shared one from LoadIcon).
struct IconHandleTraits {
    using Handle = HICON;
    static Handle None() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { ::DestroyIcon(h); }
};
using IconHandle = UniqueHandle<IconHandleTraits>;

// A pen, brush, font, bitmap or region, deleted by its owner. It stands in
// for its handle where one is asked for, so it can be selected directly.
template <class H>
struct GdiObjectTraits {
    using Handle = H;
    static Handle None() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { ::DeleteObject(h); }
};
template <class H>
class GdiObject : public UniqueHandle<GdiObjectTraits<H>> {
public:
    using UniqueHandle<GdiObjectTraits<H>>::UniqueHandle;
    operator H() const noexcept { return this->get(); }
};

// A DC made by CreateCompatibleDC or CreateDC, deleted by its owner.
struct DcHandleTraits {
    using Handle = HDC;
    static Handle None() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { ::DeleteDC(h); }
};
using DcHandle = UniqueHandle<DcHandleTraits>;

// A memory DC compatible with another, deleted at the end of the scope.
class MemoryDC {
public:
    explicit MemoryDC(HDC compatibleWith) : dc_(::CreateCompatibleDC(compatibleWith)) {}
    HDC get() const { return dc_.get(); }
    operator HDC() const { return dc_.get(); }

private:
    DcHandle dc_;
};

// A window's DC (the screen's for a null window), released at the end of the
// scope. Declared before the selections made into it, so they are put back
// while it is still held.
class WindowDC {
public:
    explicit WindowDC(HWND wnd) : wnd_(wnd), dc_(::GetDC(wnd)) {}
    // GetDCEx's DC, e.g. DCX_CACHE for one that does not clip child windows.
    WindowDC(HWND wnd, DWORD flags) : wnd_(wnd), dc_(::GetDCEx(wnd, nullptr, flags)) {}
    ~WindowDC() {
        if (dc_ != nullptr) ::ReleaseDC(wnd_, dc_);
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
    ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? ::SelectObject(dc, object) : nullptr) {}
    ~ScopedSelect() {
        if (old_ != nullptr) ::SelectObject(dc_, old_);
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Restores a DC's text colour and background mode.
class ScopedTextState {
public:
    explicit ScopedTextState(HDC dc) : dc_(dc), colour_(::GetTextColor(dc)), mode_(::GetBkMode(dc)) {}
    ~ScopedTextState() {
        ::SetTextColor(dc_, colour_);
        ::SetBkMode(dc_, mode_);
    }
    ScopedTextState(const ScopedTextState&) = delete;
    ScopedTextState& operator=(const ScopedTextState&) = delete;

private:
    HDC dc_;
    COLORREF colour_;
    int mode_;
};

// A COM interface pointer, released by its owner: ComPtr<IPicture>.
struct ComRelease {
    void operator()(IUnknown* p) const {
        if (p != nullptr) p->Release();
    }
};
template <class T>
using ComPtr = std::unique_ptr<T, ComRelease>;

// Memory a COM call handed over for CoTaskMemFree.
struct CoTaskMemFreer {
    void operator()(void* p) const { ::CoTaskMemFree(p); }
};

}  // namespace afx
