// The library's own settings file ("sipvn.ini"), written with the defaults
// when it is missing.
#pragma once

#include <string>

namespace sipua {

enum class DtmfMethod { Rfc4733, SipInfo };

struct SipSettings {
    int localPort = 0;            // [sip] local_port: 0 takes any free port
    std::string localAddress;     // [sip] local_address: empty, the default interface's
    int registerExpires = 3600;   // [sip] register_expires, seconds
    DtmfMethod dtmf = DtmfMethod::Rfc4733;  // [sip] dtmf: rfc4733 or info
    int mediaTimeoutS = 30;       // [sip] media_timeout: seconds of a silent far end; 0 off
    std::string captureDevice;    // [sound] capture_device: empty, the default wave device
    std::string playbackDevice;   // [sound] playback_device
    bool sipTrace = false;        // [debug] sip_trace: every SIP message to stdout

    // path as the program names it, relative to the current directory.
    static SipSettings Load(const std::string& path);
};

// The name that selects the silent source or player in place of a device.
constexpr const char* kSilentDevice = "silence";

}  // namespace sipua
