// Addresses: parsed and printed here, on the caller's thread.
#include <cstdlib>
#include <cstring>
#include <string>

#include "LinphoneTypes.h"
#include "linphonecore.h"

namespace {

// Copies the text and its terminator into malloc'd memory; null when the allocation fails.
char* Duplicate(const std::string& s) {
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p) std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// Null becomes an empty string, so the parsers and fields never see a null text.
std::string Text(const char* s) { return s ? s : ""; }

}  // namespace

extern "C" {


// Null when the text does not parse; a null uri is parsed as an empty text.
LinphoneAddress* linphone_address_new(const char* uri) {
    auto addr = sipua::SipAddress::Parse(Text(uri));
    if (!addr) return nullptr;
    return new LinphoneAddress{*addr};
}

LinphoneAddress* linphone_address_clone(const LinphoneAddress* addr) {
    return addr ? new LinphoneAddress(*addr) : nullptr;
}

void linphone_address_destroy(LinphoneAddress* addr) { delete addr; }

const char* linphone_address_get_username(const LinphoneAddress* addr) {
    // An empty user is reported as null rather than "", so callers can test for absence.
    return addr && !addr->address.user.empty() ? addr->address.user.c_str() : nullptr;
}

const char* linphone_address_get_domain(const LinphoneAddress* addr) {
    // Unlike username and display name, an empty host is returned as "" rather than null.
    return addr ? addr->address.host.c_str() : nullptr;
}

const char* linphone_address_get_display_name(const LinphoneAddress* addr) {
    return addr && !addr->address.displayName.empty() ? addr->address.displayName.c_str()
                                                     : nullptr;
}

void linphone_address_set_username(LinphoneAddress* addr, const char* username) {
    if (addr) addr->address.user = Text(username);
}

void linphone_address_set_display_name(LinphoneAddress* addr, const char* display_name) {
    if (addr) addr->address.displayName = Text(display_name);
}

// Returns a fresh heap copy the caller must free; null for a null address.
char* linphone_address_as_string(const LinphoneAddress* addr) {
    return addr ? Duplicate(addr->address.ToString()) : nullptr;
}

char* linphone_address_as_string_uri_only(const LinphoneAddress* addr) {
    return addr ? Duplicate(addr->address.Uri()) : nullptr;
}

}  // extern "C"
