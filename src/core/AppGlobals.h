// The process-wide texts of the login: the account and password last typed
// (or remembered) on the login page, and the account service's reply buffer;
// and the SIP core.
#pragma once

#include <afx/CString.h>

#include <string>

// The login page's account; the per-user contact database is named after it.
extern CString g_user;
extern CString g_password;
// Kept for the account web-service client, whose requests read their own
// replies.
extern std::string g_httpResponse;

struct _LinphoneCore;
// The one SIP core of the process, made by the host at the first login or
// registration request and never destroyed; null again once the host is gone.
extern _LinphoneCore* g_core;

// True for a non-empty text of ASCII digits only (accounts and phones, which
// name database files and go into SIP addresses).
bool IsDigitsOnly(const CString& text);
