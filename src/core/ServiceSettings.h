// The service's endpoints and keys, from "service.ini" beside the executable
// (section [service]). Nothing of this lives in the code: the shipped file
// points at the local stand-ins, a subscriber's installation at the service.
#pragma once

#include <afx/CString.h>

#include <cstdint>
#include <functional>

struct ServiceSettings {
    CString sipServer;         // SIP host name, optionally with ":port"
    CString accountHost;       // account web service host name
    int accountPort = 8080;
    CString accountCaFile;     // relative to the program folder; empty: system trust
    CString appKey;            // the "appkey:" header of account requests
    // An account request on the interface thread freezes the windows while it
    // waits: a dead server must not hold them for long.
    int accountConnectTimeoutMs = 10000;
    int accountRequestTimeoutMs = 30000;
    CString conferenceHost;
    int conferencePort = 8001;
    CString conferenceKey;     // RC4 key of the conference protocol
    int conferenceConnectTimeoutMs = 10000;  // the connect runs on the conference window's worker
    // Looks a host name up into an IPv4 address (network order); empty: the
    // system's resolver. Tests put a lookup here that takes its time.
    std::function<bool(const CString& host, uint32_t* ipv4)> conferenceHostLookup;
    CString servicePassword;   // the fixed five-digit service password
    CString databaseKey;       // 16 characters: config.db and mobile.sqlite
    CString webBase;           // base address of web pages and downloads
    CString shopPage;          // the shop page address
    CString termsHost;         // web host of the registration terms page
    CString aboutLine2;        // the about box's second line
    // The system-message window's welcome text: the service's public account
    // on the messaging platform and the addresses of its site, its forum and
    // its two microblog pages.
    CString weChatAccount;
    CString siteAddress;
    CString forumAddress;
    CString sinaWeiboAddress;
    CString tencentWeiboAddress;

    // The settings of this process, read once from the file beside the
    // executable on first use.
    static const ServiceSettings& Get();
    // Reads a settings file; missing keys keep their defaults.
    static ServiceSettings Load(const char* path);
    // Replaces the settings of this process (tests, and a reload).
    static void Set(const ServiceSettings& settings);

    // The account CA file as a full path, or empty when none is set.
    CString AccountCaFilePath() const;
};

// Folder of the running executable, with its final backslash.
CString GetExecutableDirectory();
