// One system message of the account service.
#pragma once

#include <afx/CString.h>

#include <utility>

struct SysMsg {
    // What the program keeps of one message, and what a window shows of it:
    // any reply the client takes can be stored and shown. The rich edit view
    // lays out one paragraph in time that grows with the square of its
    // length (64 KB held the window for 30 to 90 s), so the shown part is
    // kept to a few pages.
    static constexpr int kMaxStoredBytes = 1024 * 1024;
    static constexpr int kMaxShownBytes = 4 * 1024;

    // At most `limit` bytes of GBK text, cut between characters, with
    // `mark` after a cut.
    static CString Bounded(const CString& text, int limit, const char* mark) {
        if (text.GetLength() <= limit) return text;
        int end = 0;
        while (end < text.GetLength()) {
            const int next = end + ((static_cast<unsigned char>(text[end]) & 0x80) != 0 ? 2 : 1);
            if (next > limit) break;
            end = next;
        }
        return text.Left(end) + mark;
    }

    CString message;
    CString time;  // publish time; the row's key

    SysMsg(CString message_, CString time_)
        : message(std::move(message_)), time(std::move(time_)) {}
};
