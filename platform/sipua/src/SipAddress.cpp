/*
 * Parses a SIP address and writes it back out, with no use of libre. Parse trims the text and
 * splits off an optional display name in front of <...>. ParseUri then takes the URI apart into
 * scheme, user, host, port and parameters. HostPort, Uri and ToString put those parts back
 * together.
 */
#include "SipAddress.h"

#include <cctype>

namespace sipua {

namespace {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool IsHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

// "sip:alice@[::1]:5060;transport=udp" gives user alice, host [::1], port 5060 and params
// ";transport=udp". The scheme is lower-cased, and parameters are not checked.
bool ParseUri(const std::string& uri, SipAddress* out) {
    size_t colon = uri.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = uri.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "sip" && scheme != "sips") return false;
    std::string rest = uri.substr(colon + 1);

    size_t semi = rest.find(';');
    std::string params = semi == std::string::npos ? "" : rest.substr(semi);
    std::string main = rest.substr(0, semi);
    // Blanks, angle brackets and quotes are allowed only in the display-name form, never inside
    // the URI itself.
    if (main.find_first_of(" \t<>\"") != std::string::npos) return false;

    std::string user, hostport = main;
    // The split is at the last '@', so a user part may itself hold '@'. An '@' with nothing before
    // it is rejected.
    size_t at = main.rfind('@');
    if (at != std::string::npos) {
        user = main.substr(0, at);
        hostport = main.substr(at + 1);
        if (user.empty()) return false;
    }

    std::string host, port;
    bool hasPort = false;
    // A bracketed host is kept whole, and its inside is not checked. Only a ':' port may follow
    // the ']'.
    if (!hostport.empty() && hostport[0] == '[') {
        size_t close = hostport.find(']');
        if (close == std::string::npos) return false;
        host = hostport.substr(0, close + 1);
        std::string after = hostport.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return false;
            hasPort = true;
            port = after.substr(1);
        }
    } else {
        size_t pc = hostport.find(':');
        host = hostport.substr(0, pc);
        if (pc != std::string::npos) {
            hasPort = true;
            port = hostport.substr(pc + 1);
        }
        if (host.empty()) return false;
        for (char c : host) {
            if (!IsHostChar(c)) return false;
        }
    }
    if (hasPort) {
        // A port must be one to five digits, but its value is not range-checked, so 99999 passes.
        if (port.empty() || port.size() > 5) return false;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        }
    }
    out->scheme = scheme;
    out->user = user;
    out->host = host;
    out->port = port;
    out->params = params;
    return true;
}

}  // namespace

std::optional<SipAddress> SipAddress::Parse(const std::string& input) {
    std::string text = Trim(input);
    SipAddress addr;
    size_t lt = text.find('<');
    if (lt == std::string::npos) {
        if (!ParseUri(text, &addr)) return std::nullopt;
        return addr;
    }
    size_t gt = text.find('>', lt);
    if (gt == std::string::npos) return std::nullopt;
    std::string name = Trim(text.substr(0, lt));
    // A display name is either fully quoted or has no quote at all. Anything after '>' is ignored.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
    } else if (name.find('"') != std::string::npos) {
        return std::nullopt;
    }
    if (!ParseUri(Trim(text.substr(lt + 1, gt - lt - 1)), &addr)) return std::nullopt;
    addr.displayName = name;
    return addr;
}

std::string SipAddress::HostPort() const {
    return port.empty() ? host : host + ":" + port;
}

// The scheme comes back lower-cased, so "SIP:bob@h" is rebuilt as "sip:bob@h".
std::string SipAddress::Uri() const {
    std::string s = scheme + ":";
    if (!user.empty()) s += user + "@";
    return s + HostPort() + params;
}

std::string SipAddress::ToString() const {
    if (displayName.empty()) return Uri();
    return "\"" + displayName + "\" <" + Uri() + ">";
}

}  // namespace sipua
