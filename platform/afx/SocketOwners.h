// Owners of Winsock's handles: a socket and a network event. Apart from
// HandleOwners.h because Winsock's header must come before the Windows
// headers, and only the code that talks to a socket wants it.
#pragma once

#include <winsock2.h>

#include <afx/HandleOwners.h>

namespace afx {

struct SocketHandleTraits {
    using Handle = SOCKET;
    static Handle None() noexcept { return INVALID_SOCKET; }
    static void Close(Handle h) noexcept { ::closesocket(h); }
};
using SocketHandle = UniqueHandle<SocketHandleTraits>;

struct NetworkEventTraits {
    using Handle = WSAEVENT;
    static Handle None() noexcept { return WSA_INVALID_EVENT; }
    static void Close(Handle h) noexcept { ::WSACloseEvent(h); }
};
using NetworkEvent = UniqueHandle<NetworkEventTraits>;

}  // namespace afx
