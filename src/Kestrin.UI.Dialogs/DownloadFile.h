// One address fetched into one file over HTTP or HTTPS.
#pragma once

#include <afx/CString.h>

#include <windows.h>

// 0 on success; otherwise: -1 the address is no http or https address,
// -2 no connection, -3 no request, -4 no reply or a status other than 200
// (a refused certificate and a time-out among them), -5 empty address,
// -6 empty file path, -7 the file cannot be written, -8 the reply broke off
// before its end. The file is written under a temporary name and put in
// place only when whole; nothing comes from the cache. Each network step
// gives up after `timeoutMs`.
int DownloadFile(const CString& url, const CString& filePath, DWORD timeoutMs = 30000);
