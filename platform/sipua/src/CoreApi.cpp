// The core's entry points: creation, iteration, calls, call logs and the
// service's own requests.
#include <cstdlib>

#include "Core.h"
#include "linphonecore.h"

using sipua::Core;

extern "C" {

// Memory is released with std::free, so only blocks from malloc, calloc or realloc may be passed
// here.
void ms_free(void* ptr) { std::free(ptr); }

// The factory configuration path is ignored, and the result of Core::Create is returned unchanged.
LinphoneCore* linphone_core_new(const LinphoneCoreVTable* vtable, const char* config_path,
                                const char* /*factory_config_path*/, void* userdata,
                                const char* user_agent) {
    return Core::Create(vtable, config_path, userdata, user_agent);
}

// Core::From turns a null core into nullptr, and deleting nullptr does nothing, so destroying a
// null core has no effect.
void linphone_core_destroy(LinphoneCore* lc) { delete Core::From(lc); }

// Queued events from the stack thread are handed to the callbacks inside this call, on the
// caller's thread; a null core is ignored.
void linphone_core_iterate(LinphoneCore* lc) {
    if (Core* c = Core::From(lc)) c->Iterate();
}

void* linphone_core_get_user_data(LinphoneCore* lc) {
    Core* c = Core::From(lc);
    return c ? c->UserData() : nullptr;
}

void linphone_core_set_playback_gain_db(LinphoneCore* lc, float gain_db) {
    if (Core* c = Core::From(lc)) c->SetPlaybackGain(gain_db);
}

float linphone_core_get_playback_gain_db(LinphoneCore* lc) {
    Core* c = Core::From(lc);
    return c ? c->PlaybackGain() : 0.0f;
}

// A null core reads as -1, the same value port_ holds until it is set.
int linphone_core_get_sip_port(LinphoneCore* lc) {
    Core* c = Core::From(lc);
    return c ? c->SipPort() : -1;
}

int linphone_core_invite(LinphoneCore* lc, const char* url) {
    Core* c = Core::From(lc);
    return c ? c->Invite(url) : -1;
}

// The call argument is not used, because AcceptCall and TerminateCall take no call; the core
// itself decides which call is meant.
int linphone_core_accept_call(LinphoneCore* lc, LinphoneCall* /*call*/) {
    Core* c = Core::From(lc);
    return c ? c->AcceptCall() : -1;
}

int linphone_core_terminate_call(LinphoneCore* lc, LinphoneCall* /*call*/) {
    Core* c = Core::From(lc);
    return c ? c->TerminateCall() : -1;
}

void linphone_core_send_dtmf(LinphoneCore* lc, char dtmf) {
    if (Core* c = Core::From(lc)) c->SendDtmf(dtmf);
}

const MSList* linphone_core_get_call_logs(LinphoneCore* lc) {
    Core* c = Core::From(lc);
    return c ? c->CallLogs() : nullptr;
}

void linphone_core_clear_call_logs(LinphoneCore* lc) {
    if (Core* c = Core::From(lc)) c->ClearCallLogs();
}

// For a null log these getters return outgoing, aborted, an empty string and 0 seconds, the same
// values a new _LinphoneCallLog holds.
LinphoneCallDir linphone_call_log_get_dir(const LinphoneCallLog* log) {
    return log ? log->dir : LinphoneCallOutgoing;
}

LinphoneCallStatus linphone_call_log_get_status(const LinphoneCallLog* log) {
    return log ? log->status : LinphoneCallAborted;
}

const char* linphone_call_log_get_remote(const LinphoneCallLog* log) {
    return log ? log->remote.c_str() : "";
}

int linphone_call_log_get_duration(const LinphoneCallLog* log) { return log ? log->duration : 0; }

// Both service queries return -1 for a null core; otherwise they return what QueryService gives
// for "balance" or "level".
int linphone_core_get_balance(LinphoneCore* lc) {
    Core* c = Core::From(lc);
    return c ? c->QueryService("balance") : -1;
}

int linphone_core_vip_received(LinphoneCore* lc) {
    Core* c = Core::From(lc);
    return c ? c->QueryService("level") : -1;
}

}  // extern "C"
