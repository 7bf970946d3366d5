/*
 * linphonecore.h: Vonari's SIP user agent, the liblinphone-3.x style calls the
 * program makes, implemented over baresip's libraries (libre, librem, baresip).
 *
 * Threads: the stack runs on the library's own thread. Every function here may
 * be called from any thread, concurrently. Callbacks of the table reach the
 * program only from inside linphone_core_iterate(), on the thread that calls it,
 * and never while the library holds a lock of its own.
 *
 * One core at a time per process (baresip keeps process-wide state).
 * docs/sipua.md describes the service's wire form and "sipvn.ini".
 */
#ifndef VONARI_LINPHONECORE_H
#define VONARI_LINPHONECORE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char bool_t;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* A doubly linked list, as mediastreamer's. */
typedef struct _MSList {
    struct _MSList *next;
    struct _MSList *prev;
    void *data;
} MSList;

/* Frees what the library handed over (linphone_address_as_string). */
void ms_free(void *ptr);

typedef struct _LinphoneCore LinphoneCore;
typedef struct _LinphoneProxyConfig LinphoneProxyConfig;
typedef struct _LinphoneAddress LinphoneAddress;
typedef struct _LinphoneAuthInfo LinphoneAuthInfo;
typedef struct _LinphoneFriend LinphoneFriend;
typedef struct _LinphoneCallLog LinphoneCallLog;
/* A call is never handed to the program: NULL means "the current call". */
typedef struct _LinphoneCall LinphoneCall;

/* Every slot of the table has this one form: the core and a text. */
typedef void (*LinphoneCoreTextCb)(LinphoneCore *lc, const char *text);

#define LINPHONE_VTABLE_SLOTS 26

/* The callback table; slot numbers in the comments. A null slot is skipped. */
typedef struct _LinphoneCoreVTable {
    LinphoneCoreTextCb show;                  /*  0 */
    LinphoneCoreTextCb inv_recv;              /*  1 incoming call: "<sip:NUMBER@host>" */
    LinphoneCoreTextCb bye_recv;              /*  2 the far end hung up: its address */
    LinphoneCoreTextCb notify_recv;           /*  3 */
    LinphoneCoreTextCb new_unknown_subscriber;/*  4 */
    LinphoneCoreTextCb auth_info_requested;   /*  5 */
    LinphoneCoreTextCb display_status;        /*  6 registration and call progress texts */
    LinphoneCoreTextCb display_message;       /*  7 */
    LinphoneCoreTextCb display_warning;       /*  8 a refused request, e.g. a second invite */
    LinphoneCoreTextCb display_url;           /*  9 */
    LinphoneCoreTextCb display_question;      /* 10 */
    LinphoneCoreTextCb call_log_updated;      /* 11 */
    LinphoneCoreTextCb text_received;         /* 12 a MESSAGE from anyone but the service */
    LinphoneCoreTextCb general_state;         /* 13 */
    LinphoneCoreTextCb dtmf_received;         /* 14 a digit the far end sent */
    LinphoneCoreTextCb refer_received;        /* 15 */
    LinphoneCoreTextCb buddy_info_updated;    /* 16 */
    LinphoneCoreTextCb notify_presence_recv;  /* 17 */
    LinphoneCoreTextCb call_state_changed;    /* 18 */
    LinphoneCoreTextCb balance_received;      /* 19 "remainmoney:X\r\nuserlevel:N\r\n" */
    LinphoneCoreTextCb signin_received;       /* 20 "reward:X\r\nbalance:Y\r\nresult:R\r\n" */
    LinphoneCoreTextCb reserved21;            /* 21 */
    LinphoneCoreTextCb input_error;           /* 22 the service's "wrong input" text */
    LinphoneCoreTextCb reserved23;            /* 23 */
    LinphoneCoreTextCb reserved24;            /* 24 */
    LinphoneCoreTextCb level_received;        /* 25 "userlevel:N\r\n" */
} LinphoneCoreVTable;

/* The core. The three fields at the top belong to the program: it reads and
 * writes them directly. */
struct _LinphoneCore {
    /* 0: a login; 1: the next proxy configuration added is a registration
     * request (the service sends a password by SMS). Read by
     * linphone_core_add_proxy_config(). */
    unsigned char reg_request;
    /* The logged-in account's text, set by the program; the library keeps it
     * and never reads through it. */
    const char *account;
    /* Incoming calls cancelled before an answer; counted up inside
     * linphone_core_iterate() just before the "You have missed" text. */
    int missed_calls;
    /* The library's own state. */
    void *impl;
};

/* ---- core ---- */

/* config_path: the library's settings file ("sipvn.ini", relative to the current
 * directory), created with defaults when missing. factory_config_path is unused.
 * user_agent goes out as the User-Agent header. NULL when the stack cannot start. */
LinphoneCore *linphone_core_new(const LinphoneCoreVTable *vtable, const char *config_path,
                                const char *factory_config_path, void *userdata,
                                const char *user_agent);
/* Stops the stack (unregistering first, for a second at most) and frees the
 * core. The program never does this; tests do. */
void linphone_core_destroy(LinphoneCore *lc);
/* Delivers what happened since the last call to the callback table. */
void linphone_core_iterate(LinphoneCore *lc);
void *linphone_core_get_user_data(LinphoneCore *lc);
void linphone_core_set_playback_gain_db(LinphoneCore *lc, float gain_db);
float linphone_core_get_playback_gain_db(LinphoneCore *lc);
/* The UDP port the stack listens on; -1 when it does not run. */
int linphone_core_get_sip_port(LinphoneCore *lc);

/* ---- proxy configurations (accounts) ---- */

LinphoneProxyConfig *linphone_proxy_config_new(void);
/* Only for a configuration never added to a core (the core owns added ones). */
void linphone_proxy_config_destroy(LinphoneProxyConfig *cfg);
int linphone_proxy_config_set_identity(LinphoneProxyConfig *cfg, const char *identity);
const char *linphone_proxy_config_get_identity(const LinphoneProxyConfig *cfg);
/* "host", "host:port" or "sip:host[:port]". */
int linphone_proxy_config_set_server_addr(LinphoneProxyConfig *cfg, const char *server_addr);
const char *linphone_proxy_config_get_addr(const LinphoneProxyConfig *cfg);
void linphone_proxy_config_enable_register(LinphoneProxyConfig *cfg, bool_t enable);
void linphone_proxy_config_expires(LinphoneProxyConfig *cfg, int seconds);
void linphone_proxy_config_set_dial_escape_plus(LinphoneProxyConfig *cfg, bool_t enable);
bool_t linphone_proxy_config_is_registered(const LinphoneProxyConfig *cfg);
/* Removes blanks, dashes and parentheses; with dial-escape-plus on a leading '+'
 * becomes "00". Returns TRUE when the text was a phone number; otherwise the
 * text is copied unchanged. result is always terminated (truncated to fit). */
bool_t linphone_proxy_config_normalize_number(LinphoneProxyConfig *cfg, const char *username,
                                              char *result, size_t result_len);

int linphone_core_add_proxy_config(LinphoneCore *lc, LinphoneProxyConfig *cfg);
void linphone_core_set_default_proxy(LinphoneCore *lc, LinphoneProxyConfig *cfg);
/* Writes the default configuration (or NULL) to *config when config is not NULL;
 * returns its index among the added configurations, or -1. */
int linphone_core_get_default_proxy(LinphoneCore *lc, LinphoneProxyConfig **config);
/* Removes (and unregisters) every configuration; nothing more is reported
 * about them, not even an answer already waiting for iterate. Pointers the
 * program still holds stay readable until the core is destroyed. */
void linphone_core_clear_proxy_config(LinphoneCore *lc);
/* The default configuration's identity, else "sip:anonymous@unknown-host". */
const char *linphone_core_get_identity(LinphoneCore *lc);

/* ---- addresses ---- */

/* "sip:user@host[:port]", optionally with a display name: "Name" <sip:...>. */
LinphoneAddress *linphone_address_new(const char *uri);
LinphoneAddress *linphone_address_clone(const LinphoneAddress *addr);
void linphone_address_destroy(LinphoneAddress *addr);
const char *linphone_address_get_username(const LinphoneAddress *addr);
const char *linphone_address_get_domain(const LinphoneAddress *addr);
const char *linphone_address_get_display_name(const LinphoneAddress *addr);
void linphone_address_set_username(LinphoneAddress *addr, const char *username);
void linphone_address_set_display_name(LinphoneAddress *addr, const char *display_name);
/* A new text ("\"Name\" <sip:user@host>" or "sip:user@host"); free with ms_free. */
char *linphone_address_as_string(const LinphoneAddress *addr);
char *linphone_address_as_string_uri_only(const LinphoneAddress *addr);

/* ---- authentication ---- */

LinphoneAuthInfo *linphone_auth_info_new(const char *username, const char *userid,
                                         const char *passwd, const char *ha1,
                                         const char *realm);
void linphone_auth_info_destroy(LinphoneAuthInfo *info);
/* The core keeps a copy; the program still owns info. */
void linphone_core_add_auth_info(LinphoneCore *lc, const LinphoneAuthInfo *info);
void linphone_core_clear_all_auth_info(LinphoneCore *lc);

/* ---- calls ---- */

/* Calls url through the default configuration; progress comes as status texts.
 * 0 when the request went to the stack, -1 when no call can start. */
int linphone_core_invite(LinphoneCore *lc, const char *url);
/* call: NULL, the incoming call. */
int linphone_core_accept_call(LinphoneCore *lc, LinphoneCall *call);
/* call: NULL, the current call (an incoming one is declined). */
int linphone_core_terminate_call(LinphoneCore *lc, LinphoneCall *call);
/* One digit of "0123456789*#ABCD", by RFC 4733 or SIP INFO as "sipvn.ini" says. */
void linphone_core_send_dtmf(LinphoneCore *lc, char dtmf);

/* ---- call logs ---- */

typedef enum _LinphoneCallDir { LinphoneCallOutgoing = 0, LinphoneCallIncoming = 1 } LinphoneCallDir;
typedef enum _LinphoneCallStatus {
    LinphoneCallSuccess = 0, LinphoneCallAborted = 1, LinphoneCallMissed = 2
} LinphoneCallStatus;

/* Oldest first; valid until the next linphone_core_iterate or
 * linphone_core_clear_call_logs, on any thread. */
const MSList *linphone_core_get_call_logs(LinphoneCore *lc);
void linphone_core_clear_call_logs(LinphoneCore *lc);
LinphoneCallDir linphone_call_log_get_dir(const LinphoneCallLog *log);
LinphoneCallStatus linphone_call_log_get_status(const LinphoneCallLog *log);
/* The far end's address text. */
const char *linphone_call_log_get_remote(const LinphoneCallLog *log);
int linphone_call_log_get_duration(const LinphoneCallLog *log);

/* ---- friends ---- */

LinphoneFriend *linphone_friend_new_with_addr(const char *addr);
const LinphoneAddress *linphone_friend_get_address(const LinphoneFriend *fr);
/* The core owns fr from here on. */
void linphone_core_add_friend(LinphoneCore *lc, LinphoneFriend *fr);
/* Accepts NULL and a friend that is no longer (or never was) in the list. */
void linphone_core_remove_friend(LinphoneCore *lc, LinphoneFriend *fr);
/* NULL (empty) unless friends were added; valid until the next friend is
 * added or removed. */
const MSList *linphone_core_get_friend_list(const LinphoneCore *lc);

/* ---- the service's own calls ---- */

/* Asks the service for the balance of the default account; the answer comes
 * through slot 19. 0 when the request went out, -1 without an account. */
int linphone_core_get_balance(LinphoneCore *lc);
/* Asks the service for the default account's level; the answer comes through
 * slot 25. */
int linphone_core_vip_received(LinphoneCore *lc);

#ifdef __cplusplus
}
#endif

#endif /* VONARI_LINPHONECORE_H */
