// Proxy configurations (the accounts) and the core's calls about them.
#include <cstring>
#include <string>

#include "Core.h"
#include "NumberNormalizer.h"
#include "linphonecore.h"

using sipua::Core;

extern "C" {

LinphoneProxyConfig* linphone_proxy_config_new(void) { return new LinphoneProxyConfig(); }

// A configuration added to a core has core set and belongs to that core, so it is not deleted
// here; only configurations that were never added are freed.
void linphone_proxy_config_destroy(LinphoneProxyConfig* cfg) {
    if (cfg && !cfg->core) delete cfg;
}

int linphone_proxy_config_set_identity(LinphoneProxyConfig* cfg, const char* identity) {
    // Identity, server address, the register flag and expiry are frozen once core is set: the
    // setters then return -1 or do nothing.
    if (!cfg || cfg->core) return -1;
    cfg->identity = identity ? identity : "";
    return 0;
}

const char* linphone_proxy_config_get_identity(const LinphoneProxyConfig* cfg) {
    return cfg ? cfg->identity.c_str() : "";
}

int linphone_proxy_config_set_server_addr(LinphoneProxyConfig* cfg, const char* server_addr) {
    if (!cfg || cfg->core) return -1;
    cfg->serverAddr = server_addr ? server_addr : "";
    return 0;
}

const char* linphone_proxy_config_get_addr(const LinphoneProxyConfig* cfg) {
    return cfg ? cfg->serverAddr.c_str() : "";
}

void linphone_proxy_config_enable_register(LinphoneProxyConfig* cfg, bool_t enable) {
    if (cfg && !cfg->core) cfg->registerEnabled = enable != 0;
}

void linphone_proxy_config_expires(LinphoneProxyConfig* cfg, int seconds) {
    // Negative values are ignored; 0 means the settings file's register_expires is used.
    if (cfg && !cfg->core && seconds >= 0) cfg->expires = seconds;
}

void linphone_proxy_config_set_dial_escape_plus(LinphoneProxyConfig* cfg, bool_t enable) {
    // Unlike the other setters, this flag can still change after the configuration has been added
    // to a core.
    if (cfg) cfg->dialEscapePlus = enable != 0;
}

bool_t linphone_proxy_config_is_registered(const LinphoneProxyConfig* cfg) {
    // The answer comes from the shared RegistrationState; a null configuration reads as not
    // registered.
    return cfg && cfg->state->Registered() ? TRUE : FALSE;
}

bool_t linphone_proxy_config_normalize_number(LinphoneProxyConfig* cfg, const char* username,
                                              char* result, size_t result_len) {
    // result receives out cut to result_len - 1 bytes and is always terminated. Example: with
    // result_len 5, "001555010" becomes "0015". When the text is not a number, result still
    // receives the text unchanged.
    if (!result || result_len == 0) return FALSE;
    std::string out;
    // A null configuration normalizes without turning '+' into "00".
    bool number = sipua::NormalizeNumber(username ? username : "", cfg && cfg->dialEscapePlus, &out);
    size_t n = out.size() < result_len - 1 ? out.size() : result_len - 1;
    std::memcpy(result, out.data(), n);
    result[n] = '\0';
    return number ? TRUE : FALSE;
}

int linphone_core_add_proxy_config(LinphoneCore* lc, LinphoneProxyConfig* cfg) {
    Core* c = Core::From(lc);
    return c ? c->AddProxyConfig(cfg) : -1;
}

void linphone_core_set_default_proxy(LinphoneCore* lc, LinphoneProxyConfig* cfg) {
    if (Core* c = Core::From(lc)) c->SetDefaultProxy(cfg);
}

int linphone_core_get_default_proxy(LinphoneCore* lc, LinphoneProxyConfig** config) {
    Core* c = Core::From(lc);
    if (!c) {
        // *config is cleared for a null core, so the caller is not left holding an old pointer.
        if (config) *config = nullptr;
        return -1;
    }
    return c->GetDefaultProxy(config);
}

void linphone_core_clear_proxy_config(LinphoneCore* lc) {
    if (Core* c = Core::From(lc)) c->ClearProxyConfigs();
}

const char* linphone_core_get_identity(LinphoneCore* lc) {
    Core* c = Core::From(lc);
    // A null core reports a fixed anonymous identity instead of null.
    return c ? c->Identity() : "sip:anonymous@unknown-host";
}

}  // extern "C"
