// A SIP address as the program handles it: an optional display name and a
// sip: or sips: URI with an optional user part, a host, a port and parameters.
// Parsed here rather than by libre so that it works on any thread.
#pragma once

#include <optional>
#include <string>

namespace sipua {

struct SipAddress {
    std::string displayName;  // without quotes; empty when none
    std::string scheme = "sip";
    std::string user;
    std::string host;         // an IPv6 host keeps its brackets
    std::string port;         // empty when none
    std::string params;       // ";a=b;c" after the host part, kept as given

    // "sip:u@h", "<sip:u@h>", "Name <sip:u@h>", "\"Name\" <sip:u@h:5060;transport=udp>".
    static std::optional<SipAddress> Parse(const std::string& text);

    // host, or host:port.
    std::string HostPort() const;
    // scheme:user@host:port;params
    std::string Uri() const;
    // "\"Name\" <uri>" with a display name, else the URI alone.
    std::string ToString() const;
};

}  // namespace sipua
