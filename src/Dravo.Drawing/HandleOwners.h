// Owners of the system's handles that are not GDI's (those are in
// GdiHandles.h): kernel objects, WinINet handles, the mixer, COM interfaces
// and COM task memory, each closed or released once by its owner.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <objbase.h>
#include <wininet.h>

#include <memory>
#include <type_traits>

namespace Dravo {
namespace Drawing {

// An event, thread or file handle, closed with its owner.
struct KernelHandleCloser {
    void operator()(HANDLE h) const { ::CloseHandle(h); }
};
using KernelHandle = std::unique_ptr<void, KernelHandleCloser>;

// A WinINet session, connection or request handle.
struct InternetHandleCloser {
    void operator()(HINTERNET h) const { ::InternetCloseHandle(h); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleCloser>;

// An open mixer device.
struct MixerCloser {
    void operator()(HMIXER mixer) const { ::mixerClose(mixer); }
};
using MixerHandle = std::unique_ptr<std::remove_pointer<HMIXER>::type, MixerCloser>;

// A COM interface pointer: std::unique_ptr<IPicture, ComRelease>.
struct ComRelease {
    void operator()(IUnknown* p) const {
        if (p != nullptr) p->Release();
    }
};

// Memory a COM call handed over for CoTaskMemFree.
struct CoTaskMemFreer {
    void operator()(void* p) const { ::CoTaskMemFree(p); }
};

}  // namespace Drawing
}  // namespace Dravo
