// Prints how long an account request takes against the local account
// stand-in: each request makes its own connection and TLS handshake, sends,
// waits for the reply and reads it.
//   account_bench READY_FILE     (or VONARI_STANDINS_READY, as "standins.py run -- ..." sets it)
// libcurl brings Winsock 2, which must come before windows.h.
#include <winsock2.h>

#include "core/KNAccountClient.h"
#include "core/KNAccountRequests.h"
#include "core/ServiceSettings.h"

#include <curl/curl.h>
#include <json/json.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Result of Measure: the median and the fastest run in milliseconds, and how many runs were taken.
struct Timing {
    double medianMs;
    double bestMs;
    size_t runs;
};

// At least minRuns runs and about two seconds' worth: the median and the
// fastest run.
Timing Measure(const std::function<void()>& work, size_t minRuns = 30) {
    std::vector<double> runs;
    double total = 0;
    // Stops only once there are minRuns runs and either 2000 ms in all or 500 runs: at 10 ms a
    // run, 30 runs make 300 ms, so it goes on to 200 runs; at 1 ms a run, the cap ends it at 500
    // runs and 500 ms.
    while (runs.size() < minRuns || (total < 2000 && runs.size() < 500)) {
        const auto start = Clock::now();
        work();
        // Milliseconds as a double, so runs shorter than one millisecond keep their fraction.
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        total += runs.back();
    }
    std::sort(runs.begin(), runs.end());
    // With the runs sorted, index size/2 is the middle run (15 of 31) or the upper of the two
    // middle runs, and the front is the fastest. The loop always makes at least one run, so the
    // vector is never empty here.
    return {runs[runs.size() / 2], runs.front(), runs.size()};
}

// An absolute slash path becomes a Z: drive path with backslashes ("/tmp/r.json" gives
// "Z:\tmp\r.json"). Empty and relative paths come back unchanged.
std::string WindowsPath(std::string path) {
    if (path.empty() || path[0] != '/') return path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

// Returns false if the file cannot be opened or parsed, is not an object, or lacks an integer
// account port or a service_ini object. Since all checks come before the first assignment,
// settings is untouched on false.
bool ReadReady(const std::string& file, ServiceSettings* settings) {
    std::ifstream in(WindowsPath(file), std::ios::binary);
    Json::Value ready;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!in || !Json::parseFromStream(builder, in, &ready, &errors) || !ready.isObject()) return false;
    const Json::Value& account = ready["parties"]["account"];
    const Json::Value& ini = ready["service_ini"];
    if (!account.isObject() || !account["port"].isInt() || !ini.isObject()) return false;
    // The host is always localhost and only the port comes from the file; the CA path goes through
    // the same path mapping as the ready file.
    settings->accountHost = "localhost";
    settings->accountPort = account["port"].asInt();
    settings->accountCaFile = WindowsPath(ready["tls"]["ca_cert"].asString()).c_str();
    settings->appKey = ini["AppKey"].asString().c_str();
    return true;
}

// Where a request's time goes: libcurl's own clock of the phases of one
// transfer made as the transport makes it (new connection, TLS, one POST).
void ReportPhases(const ServiceSettings& settings) {
    std::vector<double> connect, tls, firstByte, total;
    for (int i = 0; i < 30; ++i) {
        // A fresh handle each round, so every transfer opens its own connection and does its own
        // TLS handshake, as the header describes.
        CURL* h = curl_easy_init();
        const CString url = KNAccountClient(settings).FormatUrl("/Application/nothing.do");
        std::string reply;
        curl_easy_setopt(h, CURLOPT_URL, url.GetString());
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, "{}\n");
        curl_easy_setopt(h, CURLOPT_CAINFO, settings.AccountCaFilePath().GetString());
        // Revocation checks that cannot be completed do not fail the handshake.
        curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
        // The body is collected into reply only so the transfer completes; it is never read.
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendResponse);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
        // Failed transfers are skipped, so the medians may cover fewer than 30.
        if (curl_easy_perform(h) == CURLE_OK) {
            double v[4] = {};
            // libcurl's times are cumulative from the start, so each phase is a difference:
            // connect 0.001 s, TLS done 0.006 s and first byte 0.008 s give 1 ms TCP, 5 ms TLS and
            // 2 ms to first byte.
            curl_easy_getinfo(h, CURLINFO_CONNECT_TIME, &v[0]);
            curl_easy_getinfo(h, CURLINFO_APPCONNECT_TIME, &v[1]);
            curl_easy_getinfo(h, CURLINFO_STARTTRANSFER_TIME, &v[2]);
            curl_easy_getinfo(h, CURLINFO_TOTAL_TIME, &v[3]);
            connect.push_back(v[0] * 1000);
            tls.push_back((v[1] - v[0]) * 1000);
            firstByte.push_back((v[2] - v[1]) * 1000);
            total.push_back(v[3] * 1000);
        }
        curl_easy_cleanup(h);
    }
    // With no successful transfer, nothing is printed.
    if (total.empty()) return;
    // Takes its vector by value, so sorting one phase leaves the others in their original order.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("\nphases of one transfer, medians of %zu: TCP connect %.1f ms, TLS handshake %.1f ms, "
                "request to first reply byte %.1f ms, whole %.1f ms\n",
                total.size(), median(connect), median(tls), median(firstByte), median(total));
}

// One Markdown table row under the header printed in main.
void Report(const char* what, const Timing& t) {
    std::printf("| %s | %.1f ms | %.1f ms | %zu |\n", what, t.medianMs, t.bestMs, t.runs);
}

}  // namespace

int main(int argc, char** argv) {
    // A command-line argument wins over the environment variable.
    std::string ready = argc > 1 ? argv[1] : std::string();
    if (ready.empty() && std::getenv("VONARI_STANDINS_READY") != nullptr) {
        ready = std::getenv("VONARI_STANDINS_READY");
    }
    ServiceSettings settings;
    if (ready.empty() || !ReadReady(ready, &settings)) {
        std::fprintf(stderr, "account_bench: no stand-in ready file (argument or VONARI_STANDINS_READY)\n");
        return 2;
    }
    KNAccountClient client(settings);
    client.SetDeviceTexts("00E04C6A0B1C", "6.1.7601");
    const KNAccountRequests requests(client, "13800138000");
    if (!requests.QueryGroups().answered) {
        std::fprintf(stderr, "account_bench: the stand-in does not answer\n");
        return 1;
    }

    std::printf("| What | median | best | runs |\n|---|---|---|---|\n");
    Report("group query (2 groups)", Measure([&] { requests.QueryGroups(); }));
    Report("system-message query", Measure([&] {
               std::vector<SysMsg> messages;
               requests.QuerySysMsgs(&messages);
           }));
    Report("contact download (8 contacts, pin)", Measure([&] {
               ContactList contacts;
               requests.DownloadContacts("123456", &contacts);
           }));
    std::string reply;
    // The URL is formatted once, outside the timed work, so the last row times the post alone.
    const CString url = client.FormatUrl("/Application/nothing.do");
    Report("transport alone (a 404 reply)",
           Measure([&] { client.PostRequest(url, "{}\n", &reply); }));
    ReportPhases(settings);
    return 0;
}
