// Prints how long the real contact page takes from a key release in its
// search box to the filled list, and its first fill, over generated contact
// books of 10,000 and 100,000 entries.
//   contact_page_bench [--breakdown N] [--narrowing | --fills] [--shots DIR] [COUNT...]
// --narrowing: only the searches that list a few entries (no fills, no broad
// searches). --fills: only the fills and one key release listing the whole
// book (the emptied box), each watched from the call to its last entry: when
// the call returned, when the list's first screenful was painted, when the
// last entry was in, and the longest the thread went without handling a
// timer tick of 10 ms meanwhile (the longest the window did not answer).
// --shots DIR: with --fills, pictures of the main window as the first fill
// returned and painted (page-COUNT-first.bmp) and once complete
// (page-COUNT-whole.bmp).
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "core/ContactDatabase.h"
#include "core/ContactSearchCache.h"
#include "skin/SkinManager.h"

#include "../tests/support/CContactProbe.h"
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

// What the window shows, as a 24-bit BMP file.
void SaveShot(HWND window, const std::string& path) {
    RECT r{};
    ::GetClientRect(window, &r);
    const int w = r.right, h = r.bottom;
    HDC screen = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    const DWORD size = static_cast<DWORD>(((w * 3 + 3) & ~3) * h);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + size;
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&file, sizeof file, 1, out);
        std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
        std::fwrite(bits, size, 1, out);
        std::fclose(out);
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
}

// The list holds every entry of the last fill or search: the group node, the
// secretary entry when the list shows it, and the entries counted.
bool ListComplete(CContact* page) {
    const auto& records = Inside(page).Tree().m_records;
    const bool secretary = records.size() > 1 && records[1]->user &&
                           records[1]->user->displayName == CContact::kSecretaryName;
    return records.size() >= static_cast<size_t>(1 + (secretary ? 1 : 0) + page->ContactCount());
}

// Handles messages until the list is complete (its paint may still wait).
void WaitFilled(CContact* page) {
    MSG msg;
    while (!ListComplete(page)) {
        if (::GetMessageA(&msg, nullptr, 0, 0) <= 0) return;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

struct FillWatch {
    double returnedMs = 0;     // the call itself
    double firstScreenMs = 0;  // the list painted with entries in it
    double completeMs = 0;     // the last entry in and painted
    double longestGapMs = 0;   // between two handled ticks, or a tick and the end
};

// Runs `work` (a fill or a key release) while a thread timer ticks every
// 10 ms, and handles messages until the list is complete. The ticks are the
// lowest of the thread's messages: a gap between two handled ones is a time
// in which input and paints waited too.
FillWatch Watch(CContact* page, const std::function<void()>& work, const std::string& shot = std::string()) {
    const HWND tree = Inside(page).Tree().GetSafeHwnd();
    const UINT_PTR id = ::SetTimer(nullptr, 0, 10, nullptr);
    auto isTick = [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == nullptr && m.wParam == id; };
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    MSG msg;
    // Counted from a tick handled.
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0 && !isTick(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    FillWatch watch;
    Clock::time_point last = Clock::now();
    const Clock::time_point start = Clock::now();
    work();
    watch.returnedMs = ms(start, Clock::now());
    bool painted = false;
    for (;;) {
        if (!painted && Inside(page).Tree().m_records.size() > 2 && !::GetUpdateRect(tree, nullptr, FALSE)) {
            painted = true;
            watch.firstScreenMs = ms(start, Clock::now());
            if (!shot.empty()) SaveShot(::GetAncestor(tree, GA_ROOT), shot + "-first.bmp");
        }
        if (painted && ListComplete(page) && !::GetUpdateRect(tree, nullptr, FALSE)) break;
        if (::GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
        if (isTick(msg)) {
            const Clock::time_point now = Clock::now();
            watch.longestGapMs = std::max(watch.longestGapMs, ms(last, now));
            last = now;
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    const Clock::time_point end = Clock::now();
    watch.completeMs = ms(start, end);
    if (!shot.empty()) {
        ::UpdateWindow(::GetAncestor(tree, GA_ROOT));
        ::RedrawWindow(::GetAncestor(tree, GA_ROOT), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        SaveShot(::GetAncestor(tree, GA_ROOT), shot + "-whole.bmp");
    }
    watch.longestGapMs = std::max(watch.longestGapMs, ms(last, end));
    ::KillTimer(nullptr, id);
    return watch;
}

void PrintWatch(const char* label, const FillWatch& w, int entries) {
    std::printf("  %-28s returned %7.1f ms, first screen %7.1f ms, complete %7.1f ms, longest gap %7.1f ms (%d entries)\n",
                label, w.returnedMs, w.firstScreenMs, w.completeMs, w.longestGapMs, entries);
}

// A key release in the search box as the page's message loop sees it.
void ReleaseKey(CContact* page, const char* text) {
    Inside(page).SearchBox().SetWindowText(text);
    MSG msg{};
    msg.hwnd = Inside(page).SearchBox().GetSafeHwnd();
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

void RunFor(KNMainDialog* main, const std::string& folder, int count, bool narrowingOnly, bool fillsOnly,
            const std::string& shots) {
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

    if (fillsOnly) {
        auto watchAndPrint = [&](const char* label, const std::function<void()>& work,
                                 const std::string& shot = std::string()) {
            const FillWatch watch = Watch(page, work, shot);
            PrintWatch(label, watch, page->ContactCount());
        };
        watchAndPrint("first FillContacts", [&] { page->FillContacts(); },
                      shots.empty() ? std::string() : shots + "\\page-" + std::to_string(count));
        for (int i = 0; i < 3; ++i) watchAndPrint("FillContacts again", [&] { page->FillContacts(); });
        ReleaseKey(page, "1");
        WaitFilled(page);
        watchAndPrint("key release, emptied box", [&] { ReleaseKey(page, ""); });
        ::DeleteFileA(file.c_str());
        return;
    }
    if (!narrowingOnly) {
        const auto first = Clock::now();
        page->FillContacts();
        WaitFilled(page);
        const double fillMs = std::chrono::duration<double, std::milli>(Clock::now() - first).count();
        std::printf("  %-34s %8.1f ms (%d entries)\n", "first FillContacts", fillMs, page->ContactCount());
        const Timing again = Measure(
            [&] {
                page->FillContacts();
                WaitFilled(page);
            },
            3);
        std::printf("  %-34s median %8.1f ms, best %8.1f ms\n", "FillContacts again", again.medianMs,
                    again.bestMs);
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
        const Timing t = Measure(
            [&] {
                ReleaseKey(page, s.text);
                WaitFilled(page);
            },
            runs);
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
    std::string shots;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--breakdown" && i + 1 < argc) breakdown = std::atoi(argv[++i]);
        else if (std::string(argv[i]) == "--narrowing") narrowingOnly = true;
        else if (std::string(argv[i]) == "--fills") fillsOnly = true;
        else if (std::string(argv[i]) == "--shots" && i + 1 < argc) shots = argv[++i];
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
        for (int count : counts) RunFor(main.get(), folder, count, narrowingOnly, fillsOnly, shots);
        main->DestroyWindow();
    }
    ::RemoveDirectoryA(folder.c_str());
    AfxWinTerm();
    return 0;
}
