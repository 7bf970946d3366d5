// Credentials: the core keeps copies and finds an account's password by its user.
#include <string>

#include "Core.h"
#include "linphonecore.h"

using sipua::Core;

namespace {
std::string Text(const char* s) { return s ? s : ""; }
}  // namespace

extern "C" {

// Each null argument is stored as an empty string, so the record holds no null texts.
LinphoneAuthInfo* linphone_auth_info_new(const char* username, const char* userid,
                                         const char* passwd, const char* ha1,
                                         const char* realm) {
    return new LinphoneAuthInfo{Text(username), Text(userid), Text(passwd), Text(ha1),
                                Text(realm)};
}

void linphone_auth_info_destroy(LinphoneAuthInfo* info) { delete info; }

// Does nothing for a null info or a handle Core::From does not resolve. The core takes a copy, so
// the caller still owns info.
void linphone_core_add_auth_info(LinphoneCore* lc, const LinphoneAuthInfo* info) {
    Core* c = Core::From(lc);
    if (c && info) c->AddAuthInfo(*info);
}

// Only the stored credentials are cleared.
void linphone_core_clear_all_auth_info(LinphoneCore* lc) {
    if (Core* c = Core::From(lc)) c->ClearAuthInfo();
}

}  // extern "C"
