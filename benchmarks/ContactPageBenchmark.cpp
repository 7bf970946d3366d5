// Prints how long the real contact page takes from a key release in its
// search box to the filled list, and its first fill, over generated contact
// books of 10,000 and 100,000 entries.
//   contact_page_bench [--breakdown N] [--narrowing | --fills] [COUNT...]
// --narrowing: only the searches that list a few entries (no fills, no broad
// searches). --fills: only the fills and one key release listing the whole
// book (the emptied box).
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Dialogs/CContact.h"
#include "Kestrin.UI.Dialogs/KNMainDialog.h"
#include "core/ContactDatabase.h"
#include "core/ContactSearchCache.h"
#include "skin/SkinManager.h"

#include "../tests/support/KNMainDialogProbe.h"

#include <afx/CWinApp.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::KNMainDialog;

namespace {

using Clock = std::chrono::steady_clock;

class BenchApp : public CWinApp {
public:
    BenchApp() : CWinApp("contact_page_bench") {}
};
BenchApp g_app;

struct Timing {
    double medianMs;
    double bestMs;
};

// The median and the fastest of several runs: on a busy machine the fastest
// is the closest to what the work itself costs.
Timing Measure(const std::function<void()>& work, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

void Pump() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Names of one to three GB2312 characters, most with a common surname, and
// unique mobile numbers; a few fixed ones the searches look for.
ContactList MakeContacts(int count) {
    std::mt19937 random(7);
    static const char* const kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨",
                                            "黄", "周", "吴", "徐", "孙", "马", "朱"};
    std::set<std::string> used;
    ContactList list;
    list.push_back(std::make_unique<userPhone>("欧阳娜娜", "13912345678", 1));
    used.insert("13912345678");
    for (int i = 1; i < count; ++i) {
        std::string name = kSurnames[random() % (sizeof kSurnames / sizeof *kSurnames)];
        const int given = 1 + static_cast<int>(random() % 2);
        for (int g = 0; g < given; ++g) {
            name += static_cast<char>(0xA0 + 16 + static_cast<int>(random() % 72));
            name += static_cast<char>(0xA0 + 1 + static_cast<int>(random() % 94));
        }
        char phone[16];
        do {
            std::snprintf(phone, sizeof phone, "1%d%09u", 3 + static_cast<int>(random() % 6),
                          static_cast<unsigned>(random() % 1000000000u));
        } while (!used.insert(phone).second);
        list.push_back(std::make_unique<userPhone>(name.c_str(), phone, i % 5 == 0));
    }
    return list;
}

// A key release in the search box as the page's message loop sees it.
void ReleaseKey(CContact* page, const char* text) {
    page->m_searchBox.SetWindowText(text);
    MSG msg{};
    msg.hwnd = page->m_searchBox.GetSafeHwnd();
    msg.message = WM_KEYUP;
    msg.wParam = 'A';
    msg.lParam = 0xC0000001;
    page->PreTranslateMessage(&msg);
}

// Where one entry's time goes: its pictures loaded, the copy the tree keeps
// (which clones them), and the tree item itself.
void Breakdown(CContact* page, int count) {
    using Kestrin::Data::KNUser;
    const char* const head = "./Skins/Default/friend_head.png";
    std::vector<KNUser> users;
    const auto a = Clock::now();
    for (int i = 0; i < count; ++i) {
        users.emplace_back("13800000000", "张三", head, "", "./Skins/Default/call_down.png", "", nullptr, 0, "", "",
                           "", "", 1, "./Skins/Default/friend_call_down.png", "./Skins/Default/vona_friend.png",
                           nullptr);
    }
    const auto b = Clock::now();
    std::vector<KNUser> copies(users.begin(), users.end());
    const auto c = Clock::now();
    auto ms = [](Clock::time_point x, Clock::time_point y) {
        return std::chrono::duration<double, std::milli>(y - x).count();
    };
    std::printf("  per entry over %d: pictures loaded %.2f ms, copied %.2f ms\n", count, ms(a, b) / count,
                ms(b, c) / count);
}

using Query = ContactList (ContactDatabase::*)(CString);

ContactSearchCache::Column ColumnOf(int mode) {
    switch (mode) {
    case CContact::PhoneSearch: return ContactSearchCache::Phone;
    case CContact::NameSearch: return ContactSearchCache::Name;
    default: return ContactSearchCache::Pinyin;
    }
}

Query QueryOf(int mode) {
    switch (mode) {
    case CContact::PhoneSearch: return &ContactDatabase::FindContactsByPhone;
    case CContact::NameSearch: return &ContactDatabase::FindContactsByName;
    default: return &ContactDatabase::FindContactsByPinyin;
    }
}

void RunFor(KNMainDialog* main, const std::string& folder, int count, bool narrowingOnly, bool fillsOnly) {
    const std::string file = folder + "bench-" + std::to_string(count) + ".db";
    ::DeleteFileA(file.c_str());
    ContactDatabase& db = *main->GetContactDatabase();
    db.Open(file.c_str());
    {
        ContactList contacts = MakeContacts(count);
        if (!db.AddContacts(contacts)) {
            std::printf("  could not store %d contacts\n", count);
            return;
        }
    }
    CContact* page = Inside(main).ContactPage();
    std::printf("%d contacts\n", count);

    // The list's first paint after a fill: where the tree lays out its rows.
    auto paintMs = [&] {
        const auto start = Clock::now();
        page->m_tree.UpdateWindow();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    if (!narrowingOnly) {
        const auto first = Clock::now();
        page->FillContacts();
        const double fillMs = std::chrono::duration<double, std::milli>(Clock::now() - first).count();
        const double painted = paintMs();
        std::printf("  %-34s %8.1f ms (%d entries), its paint %.1f ms\n", "first FillContacts", fillMs,
                    page->ContactCount(), painted);
        const Timing again = Measure([&] { page->FillContacts(); }, 3);
        std::printf("  %-34s median %8.1f ms, best %8.1f ms\n", "FillContacts again", again.medianMs,
                    again.bestMs);
        const Timing withPaint = Measure(
            [&] {
                page->FillContacts();
                paintMs();
            },
            3);
        std::printf("  %-34s median %8.1f ms, best %8.1f ms\n", "FillContacts again and its paint",
                    withPaint.medianMs, withPaint.bestMs);
    }
    if (fillsOnly) {
        ReleaseKey(page, "1");
        paintMs();
        const auto start = Clock::now();
        ReleaseKey(page, "");
        const double releaseMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double painted = paintMs();
        std::printf("  %-34s %8.1f ms (%d entries), its paint %.1f ms\n", "key release, emptied box", releaseMs,
                    page->ContactCount(), painted);
        ::DeleteFileA(file.c_str());
        return;
    }

    struct Search {
        const char* label;
        const char* text;
        bool narrowing;
    };
    const Search searches[] = {
        {"full name 欧阳娜娜", "欧阳娜娜", true},
        {"digits 3912345", "3912345", true},
        {"digits 13912345678", "13912345678", true},
        {"pinyin ouyangnana", "ouyangnana", true},
        {"broad pinyin zhang", "zhang", false},
        {"broad digit 1", "1", false},
        {"emptied box", "", false},
    };
    const int runs = count > 20000 ? 5 : 7;
    ContactSearchCache cache;
    const Timing load = Measure([&] { cache.Clear(); cache.Refresh(db); }, runs);
    std::printf("  %-34s median %8.1f ms, best %8.1f ms\n", "reading the rows into memory", load.medianMs,
                load.bestMs);
    const Timing check = Measure([&] { cache.Refresh(db); }, runs);
    std::printf("  %-34s median %8.1f ms, best %8.1f ms\n", "checking the file unchanged", check.medianMs,
                check.bestMs);
    for (const Search& s : searches) {
        if (narrowingOnly && !s.narrowing) continue;
        const Timing t = Measure([&] { ReleaseKey(page, s.text); }, runs);
        std::printf("  key release, %-21s median %8.1f ms, best %8.1f ms (%d entries)\n", s.label, t.medianMs,
                    t.bestMs, page->ContactCount());
        // The database's answer alone: the rest of a key release is the tree.
        const CString pattern = CContact::SearchPatternOf(s.text);
        const int mode = CContact::SearchModeOf(s.text);
        const Timing q = Measure([&] { (db.*QueryOf(mode))(pattern); }, runs);
        std::printf("    %-34s median %8.1f ms, best %8.1f ms\n", "its query", q.medianMs, q.bestMs);
        const Timing m = Measure([&] { cache.Find(ColumnOf(mode), pattern, false); }, runs);
        std::printf("    %-34s median %8.1f ms, best %8.1f ms\n", "its match in memory", m.medianMs, m.bestMs);
        Pump();
    }
    ::DeleteFileA(file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (!AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOWNORMAL)) return 1;
    AfxEnableControlContainer();
    AfxInitRichEdit2();
    Dravo::Drawing::GdiplusSession gdiplus;
    // Skins, settings and the location data under the program folder.
    if (!::SetCurrentDirectoryA(VONARI_BENCH_DIST)) {
        std::printf("no program folder at %s\n", VONARI_BENCH_DIST);
        return 1;
    }
    if (Kestrin::UI::SkinManager::Instance() == nullptr) return 1;

    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "vonari-page-bench-" + std::to_string(::GetCurrentProcessId()) + "\\";
    ::CreateDirectoryA(folder.c_str(), nullptr);

    std::vector<int> counts;
    int breakdown = 0;
    bool narrowingOnly = false;
    bool fillsOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--breakdown" && i + 1 < argc) breakdown = std::atoi(argv[++i]);
        else if (std::string(argv[i]) == "--narrowing") narrowingOnly = true;
        else if (std::string(argv[i]) == "--fills") fillsOnly = true;
        else counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) counts = {10000, 100000};
    {
        auto main = std::make_unique<KNMainDialog>(nullptr);
        if (!main->Create(KNMainDialog::IDD, CWnd::GetDesktopWindow())) return 1;
        main->ShowWindow(SW_SHOW);
        Inside(main.get()).ContactPage()->ShowWindow(SW_SHOW);
        Pump();
        if (breakdown > 0) Breakdown(Inside(main.get()).ContactPage(), breakdown);
        for (int count : counts) RunFor(main.get(), folder, count, narrowingOnly, fillsOnly);
        main->DestroyWindow();
    }
    ::RemoveDirectoryA(folder.c_str());
    AfxWinTerm();
    return 0;
}
