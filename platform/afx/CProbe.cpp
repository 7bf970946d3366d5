/*
 * Answers WM_COPYDATA queries from another process with a JSON snapshot of a window tree, but only
 * while the probe is enabled. IsQuery screens incoming copy data by the enable flag and the kQuery
 * tag. Answer builds the reply with Snapshot and sends it back to the asking window as WM_COPYDATA
 * tagged kReply. WriteWindow writes each window's class, text, state and rectangle, the items of
 * list boxes, combo boxes and tree views, and, for windows with a framework object, live timers
 * and published state. ApplyTestSwitch can turn the probe on once per process from an environment
 * variable.
 */
#include <afx/CProbe.h>

#include <afx/CProbeWriter.h>
#include <afx/CWnd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
// Off: any process on the desktop could otherwise read every window and hold
// the user-interface thread for the length of a query.
std::atomic<bool> g_enabled{false};

// Read as CWnd reads it: a Rich Edit counts characters, not bytes.
CString WindowText(HWND h) {
    CString text;
    CWnd::FromHandle(h)->GetWindowText(text);
    return text;
}

CString ClassName(HWND h) {
    char name[128] = {};
    ::GetClassNameA(h, name, sizeof name);
    return name;
}

void ListItems(CProbeWriter& w, HWND h, UINT countMessage, UINT lengthMessage, UINT textMessage,
               UINT selectionMessage) {
    int count = static_cast<int>(::SendMessageA(h, countMessage, 0, 0));
    w.BeginArray("items");
    // At most 1000 items are written. A negative count, an error return, writes none. Each buffer
    // is the length plus one for the terminator, and an item reporting length 0 or an error is
    // written as an empty string without asking for its text.
    for (int i = 0; i < count && i < 1000; ++i) {
        int length = static_cast<int>(::SendMessageA(h, lengthMessage, static_cast<WPARAM>(i), 0));
        std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
        if (length > 0)
            ::SendMessageA(h, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        w.Value(text.data());
    }
    w.EndArray();
    // The selection is the index as the control reports it, such as -1 when nothing is selected.
    w.Add("selected", static_cast<int>(::SendMessageA(h, selectionMessage, 0, 0)));
}

void TreeItems(CProbeWriter& w, HWND tree, HTREEITEM item, int depth) {
    // Siblings are walked with TVGN_NEXT, recursing into each first child, so items come out depth
    // first in display order. Depth 32 stops the recursion.
    for (; item != nullptr && depth < 32;
         item = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT,
                                                           reinterpret_cast<LPARAM>(item)))) {
        char text[256] = {};
        TVITEMA tv{};
        tv.mask = TVIF_TEXT | TVIF_STATE;
        tv.hItem = item;
        tv.pszText = text;
        // Item text longer than 255 characters is cut to fit the fixed buffer.
        tv.cchTextMax = sizeof text;
        tv.stateMask = TVIS_SELECTED;
        ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        w.BeginObject();
        w.Add("text", text);
        w.Add("depth", depth);
        w.Add("selected", (tv.state & TVIS_SELECTED) != 0);
        w.EndObject();
        HTREEITEM child = reinterpret_cast<HTREEITEM>(
            ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        TreeItems(w, tree, child, depth + 1);
    }
}

// What any window shows of itself; `origin` is the queried window, in whose
// client coordinates the rectangles are given.
void WriteWindow(CProbeWriter& w, HWND h, HWND origin, int depth, int& budget) {
    char handle[32];
    std::snprintf(handle, sizeof handle, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h)));
    DWORD style = static_cast<DWORD>(::GetWindowLongA(h, GWL_STYLE));
    CString cls = ClassName(h);
    w.Add("hwnd", handle);
    w.Add("class", cls);
    w.Add("id", ::GetDlgCtrlID(h));
    bool password = lstrcmpiA(cls, "Edit") == 0 && (style & ES_PASSWORD);
    // A password never leaves the process; the probe tells only its length.
    if (password) {
        w.Add("text", "");
        w.Add("masked", true);
        w.Add("length", ::GetWindowTextLengthA(h));
    } else {
        w.Add("text", WindowText(h));
    }
    w.Add("visible", ::IsWindowVisible(h) != FALSE);
    w.Add("enabled", ::IsWindowEnabled(h) != FALSE);
    RECT rect;
    ::GetWindowRect(h, &rect);
    // Every descendant's screen rectangle is mapped into the queried window's client coordinates.
    // The queried window itself keeps the screen rectangle from GetWindowRect.
    if (h != origin) ::MapWindowPoints(nullptr, origin, reinterpret_cast<LPPOINT>(&rect), 2);
    w.AddRect("rect", rect);

    if (lstrcmpiA(cls, "ListBox") == 0) {
        ListItems(w, h, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, LB_GETCURSEL);
    } else if (lstrcmpiA(cls, "ComboBox") == 0) {
        ListItems(w, h, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETCURSEL);
    } else if (lstrcmpiA(cls, "Button") == 0) {
        DWORD kind = style & BS_TYPEMASK;
        // Only the check-box, radio and three-state kinds report checked, with BM_GETCHECK's
        // value: 0, 1, or 2 for indeterminate.
        if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
            kind == BS_AUTORADIOBUTTON || kind == BS_3STATE || kind == BS_AUTO3STATE) {
            w.Add("checked", static_cast<int>(::SendMessageA(h, BM_GETCHECK, 0, 0)));
        }
    } else if (lstrcmpiA(cls, WC_TREEVIEWA) == 0) {
        w.BeginArray("items");
        HTREEITEM root = reinterpret_cast<HTREEITEM>(
            ::SendMessageA(h, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        TreeItems(w, h, root, 0);
        w.EndArray();
    }

    // Timers and published state are written only for windows that have a permanent CWnd wrapper.
    if (CWnd* wnd = CWnd::FromHandlePermanent(h)) {
        w.BeginArray("timers");
        for (const auto& timer : wnd->GetLiveTimers()) {
            w.BeginObject();
            w.Add("id", static_cast<unsigned long long>(timer.first));
            w.Add("elapse", timer.second);
            w.EndObject();
        }
        w.EndArray();
        w.BeginObject("state");
        wnd->PublishProbeState(w);
        w.EndObject();
    }

    w.BeginArray("children");
    // The budget is shared by reference across the whole walk, so at most 2000 descendants are
    // written in all. Depth 16 stops the nesting. A window past either limit still gets an empty
    // children array.
    if (depth < 16) {
        for (HWND child = ::GetWindow(h, GW_CHILD); child != nullptr && budget > 0;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            --budget;
            w.BeginObject();
            WriteWindow(w, child, origin, depth + 1, budget);
            w.EndObject();
        }
    }
    w.EndArray();
}
}  // namespace

void CProbe::SetEnabled(bool enabled) { g_enabled.store(enabled); }
bool CProbe::IsEnabled() { return g_enabled.load(); }

void CProbe::ApplyTestSwitch() {
    static std::once_flag once;
    // Runs only on the first call, so a SetEnabled(false) made later stays in effect.
    std::call_once(once, [] {
        char value[8] = {};
        const DWORD n = ::GetEnvironmentVariableA(kTestSwitch, value, sizeof value);
        // The value must be exactly "1". When the buffer is too small, GetEnvironmentVariableA
        // returns the size it needs, so the n < sizeof value test rejects longer values instead of
        // comparing a cut-off one.
        if (n > 0 && n < sizeof value && std::strcmp(value, "1") == 0) SetEnabled(true);
    });
}

BOOL CProbe::IsQuery(LPARAM copyData) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(copyData);
    // The flag is read on every message, so turning the probe off makes later queries fall
    // through.
    return IsEnabled() && data != nullptr && data->dwData == kQuery;
}

std::string CProbe::Snapshot(HWND hWnd) {
    CProbeWriter w;
    w.BeginObject();
    w.Add("pid", static_cast<unsigned long>(::GetCurrentProcessId()));
    int budget = 2000;
    WriteWindow(w, hWnd, hWnd, 0, budget);
    w.EndObject();
    return w.Json();
}

LRESULT CProbe::Answer(CWnd* wnd, HWND replyTo, LPARAM copyData) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(copyData);
    std::string query(static_cast<const char*>(data->lpData), data->cbData);
    while (!query.empty() && (query.back() == '\0' || query.back() == '\n')) query.pop_back();
    std::string reply;
    if (query.empty() || query == "snapshot") {
        reply = Snapshot(wnd->GetSafeHwnd());
    } else {
        reply = "{\"error\":\"unknown query\"}";
    }
    // The reply is built first. If the asker's window is gone, nothing is sent and the result is
    // FALSE.
    if (replyTo == nullptr || !::IsWindow(replyTo)) return FALSE;
    COPYDATASTRUCT answer{};
    answer.dwData = kReply;
    answer.cbData = static_cast<DWORD>(reply.size());
    answer.lpData = const_cast<char*>(reply.data());
    // An asker that stopped listening must not hang the user-interface thread.
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutA(replyTo, WM_COPYDATA, reinterpret_cast<WPARAM>(wnd->GetSafeHwnd()),
                          reinterpret_cast<LPARAM>(&answer), SMTO_ABORTIFHUNG, 5000, &ignored);
    // The result of the send is not checked: TRUE is returned whether it was delivered or timed
    // out.
    return TRUE;
}
