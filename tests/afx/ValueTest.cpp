// Values and seams: time through the clock seam, rectangles, string arrays,
// run-time classes, and the shell, connectivity and GUID seams.
#include <gtest/gtest.h>

#include <afx/afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "AfxTestSupport.h"

namespace {
// Clock for the IClock seam: TickCount always returns 1234 and Now always returns the time given
// to the constructor, so the framework's time calls become fixed.
class FixedClock : public IClock {
public:
    explicit FixedClock(__time64_t now) : m_now(now) {}
    DWORD TickCount() override { return 1234; }
    __time64_t Now() override { return m_now; }

private:
    __time64_t m_now;
};
}  // namespace

TEST(Values, TimeComesFromTheClockSeamAndFormatsInLocalTime) {
    // 2024 is a leap year, so 29 February exists and 23:59:58 plus two seconds lands on 1 March at
    // midnight.
    CTime fixed(2024, 2, 29, 23, 59, 58);
    FixedClock clock(fixed.GetTime());
    // While the seam object lives, the framework's clock calls go to clock.
    CScopedSeam<IClock> seam(&clock);
    CTime now = CTime::GetCurrentTime();
    EXPECT_EQ(fixed, now);
    EXPECT_EQ(1234u, AfxGetTickCount());
    EXPECT_STREQ("2024-02-29 23:59:58", now.Format("%Y-%m-%d %H:%M:%S"));
    // GetDayOfWeek counts from 1 for Sunday, so Thursday is 5.
    EXPECT_EQ(5, now.GetDayOfWeek());  // a Thursday
    // Two seconds later it is March.
    CTime later = now + CTimeSpan(0, 0, 0, 2);
    EXPECT_STREQ("2024-03-01 00:00:00", later.Format("%Y-%m-%d %H:%M:%S"));
    // Subtracting two CTimes gives a CTimeSpan: from 23:59:58 to 00:00:00 the next day is 2
    // seconds.
    EXPECT_EQ(2, (later - now).GetTotalSeconds());
    SYSTEMTIME local{};
    // Local time also comes from the seam, so the day is 29 whatever the real date is.
    AfxGetLocalTime(&local);
    EXPECT_EQ(29, local.wDay);
}

TEST(Values, TimeSpansFormatTheirParts) {
    struct Case {
        CTimeSpan span;
        const char* format;
        const char* text;
    };
    // 3725 seconds is 3600 + 120 + 5, giving 01:02:05; %D prints whole days and %% a literal
    // percent sign.
    const Case cases[] = {
        {CTimeSpan(0, 1, 2, 3), "%H:%M:%S", "01:02:03"},
        {CTimeSpan(3725), "%H:%M:%S", "01:02:05"},
        {CTimeSpan(2, 0, 0, 59), "%D days %S%%", "2 days 59%"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.text, c.span.Format(c.format)) << c.format;
}

TEST(Values, RectanglesKeepExclusiveEdges) {
    CRect rect(10, 20, 110, 70);
    EXPECT_EQ(100, rect.Width());
    EXPECT_EQ(50, rect.Height());
    // Left and top edges are inside and right and bottom are outside, so (10,20) is in and
    // (110,70) is out.
    EXPECT_TRUE(rect.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(rect.PtInRect(CPoint(110, 70)));
    CRect moved = rect + CPoint(5, -5);
    EXPECT_EQ(CRect(15, 15, 115, 65), moved);
    // The intersection takes the larger left and top and the smaller right and bottom:
    // max(10,100)=100, max(20,60)=60, min(110,200)=110, min(70,200)=70.
    CRect overlap = rect & CRect(100, 60, 200, 200);
    EXPECT_EQ(CRect(100, 60, 110, 70), overlap);
    // Each side moves inward: 10+1, 20+2, 110-1, 70-2.
    rect.DeflateRect(1, 2);
    EXPECT_EQ(CRect(11, 22, 109, 68), rect);
    // TopLeft returns a reference into the rectangle, so assigning to it moves only the top-left
    // corner.
    rect.TopLeft() = CPoint(0, 0);
    EXPECT_EQ(CRect(0, 0, 109, 68), rect);
    // A point minus a point is a size: 5-2=3 and 1-5=-4.
    EXPECT_EQ(CSize(3, -4), CPoint(5, 1) - CPoint(2, 5));
}

TEST(Values, StringArrayGrowsAndRefusesBadIndexes) {
    CStringArray names;
    names.Add("甲");
    names.Add(CString("乙"));
    // After Add, Add and InsertAt(1) the inserted string sits at index 1; SetAtGrow(4) then leaves
    // index 3 empty and makes the size 5.
    names.InsertAt(1, "丙");
    names.SetAtGrow(4, "戊");
    ASSERT_EQ(5, names.GetSize());
    EXPECT_STREQ("丙", names[1]);
    EXPECT_TRUE(names[3].IsEmpty());
    // Removing indexes 0 and 1 moves the second added string to index 0 and leaves size 3, so
    // index 3 is out of range.
    names.RemoveAt(0, 2);
    EXPECT_STREQ("乙", names.GetAt(0));
    bool refused = false;
    try {
        names.GetAt(3);
    } catch (CException* e) {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

TEST(Values, ExceptionsCarryTheirTextAndKind) {
    // Several lines joined by CRLF pairs, checked to come back byte for byte.
    const char* text = "无效的HBITMAP类型。\r\n\r\n可能的原因是:\r\n位图文件的路径不正确。";
    try {
        AfxThrowOleDispatchException(0, text);
    } catch (CException* e) {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(COleDispatchException)));
        EXPECT_STREQ(text, e->GetMessageText());
        e->Delete();
    }
    try {
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, "a.db");
    } catch (CException* e) {
        auto* file = DYNAMIC_DOWNCAST(CFileException, e);
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(CFileException::diskFull, file->m_cause);
        // Find returning 0 means the message starts with the file name followed by ": ".
        EXPECT_EQ(0, CString(e->GetMessageText()).Find("a.db: "));
        e->Delete();
    }
}

TEST(Values, RunTimeClassesAnswerKindOf) {
    CDialog dialog;
    CWnd* wnd = &dialog;
    EXPECT_TRUE(wnd->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(wnd->IsKindOf(RUNTIME_CLASS(CDialog)));
    EXPECT_EQ(&dialog, DYNAMIC_DOWNCAST(CDialog, wnd));
    CWnd plain;
    CWnd* other = &plain;
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CDialog, other));
    // The class name is the dialog's own even though it is reached through a CWnd pointer.
    EXPECT_STREQ("CDialog", wnd->GetRuntimeClass()->m_lpszClassName);
}

namespace {
class RecordingShell : public IShellLauncher {
public:
    std::vector<std::string> opened;
    // Joins operation, file and parameters with spaces, with a null operation or parameters taken
    // as empty, and returns 42 so the test sees the seam's answer reach the caller.
    HINSTANCE Execute(HWND, const char* operation, const char* file, const char* parameters,
                      const char*, int) override {
        opened.push_back(std::string(operation ? operation : "") + " " + file + " " +
                         (parameters ? parameters : ""));
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
    }
};

class Offline : public IConnectivity {
public:
    // Reports no connection and writes 0 into flags when given, which turns the test's 99 into 0.
    BOOL GetConnectedState(DWORD* flags, DWORD) override {
        if (flags) *flags = 0;
        return FALSE;
    }
};

class CountingGuids : public IGuidSource {
public:
    // Zeroes the UUID and numbers Data1 from 1 upward, so two calls give 1 and then 2.
    RPC_STATUS CreateSequential(UUID* uuid) override {
        std::memset(uuid, 0, sizeof *uuid);
        uuid->Data1 = ++m_next;
        return RPC_S_OK;
    }

private:
    unsigned long m_next = 0;
};
}  // namespace

TEST(Values, SeamsRecordAndSteerAndRestoreTheSystem) {
    RecordingShell shell;
    Offline offline;
    CountingGuids guids;
    {
        CScopedSeam<IShellLauncher> s1(&shell);
        CScopedSeam<IConnectivity> s2(&offline);
        CScopedSeam<IGuidSource> s3(&guids);
        EXPECT_EQ(42, reinterpret_cast<INT_PTR>(
                          AfxShellExecute(nullptr, "open", "VUpdate.exe", "k:1 v:2", nullptr, SW_SHOW)));
        EXPECT_EQ((std::vector<std::string>{"open VUpdate.exe k:1 v:2"}), shell.opened);
        DWORD flags = 99;
        EXPECT_FALSE(AfxInternetGetConnectedState(&flags));
        EXPECT_EQ(0u, flags);
        UUID a{};
        UUID b{};
        AfxUuidCreateSequential(&a);
        AfxUuidCreateSequential(&b);
        EXPECT_EQ(1u, a.Data1);
        EXPECT_EQ(2u, b.Data1);
    }
    // Back to the system: Wine reports a connection.
    EXPECT_EQ(&IConnectivity::System(), &CSeam<IConnectivity>::Get());
    EXPECT_TRUE(AfxInternetGetConnectedState(nullptr));
}
