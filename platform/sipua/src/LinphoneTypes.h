// The library's records behind the opaque types of linphonecore.h.
#pragma once

#include <memory>
#include <string>

#include "SipAddress.h"
#include "SipStack.h"
#include "linphonecore.h"

struct _LinphoneProxyConfig {
    std::string identity;
    std::string serverAddr;
    bool registerEnabled = false;
    bool dialEscapePlus = false;
    int expires = 0;  // 0: the settings file's register_expires
    // Set when added to a core; never changes after that.
    LinphoneCore* core = nullptr;
    int id = 0;
    bool registrationRequest = false;
    std::shared_ptr<sipua::RegistrationState> state = std::make_shared<sipua::RegistrationState>();
};

struct _LinphoneAddress {
    sipua::SipAddress address;
};

struct _LinphoneAuthInfo {
    std::string username;
    std::string userid;
    std::string passwd;
    std::string ha1;
    std::string realm;
};

struct _LinphoneFriend {
    _LinphoneAddress address;
};

struct _LinphoneCallLog {
    LinphoneCallDir dir = LinphoneCallOutgoing;
    LinphoneCallStatus status = LinphoneCallAborted;
    std::string remote;
    int duration = 0;
};
