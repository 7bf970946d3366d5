/*
 * Implements the byte string on top of a std::string member. A null text pointer is treated as
 * empty, and an out-of-range position is clamped rather than failing. Character-aware operations
 * walk the bytes with Next and IsLead, which use the ANSI code page's lead-byte test, so a
 * double-byte character is stepped over as one unit and its trail byte is not matched or changed
 * on its own. Formatting measures with vsnprintf first, then writes into a buffer of exactly that
 * size. GetBuffer hands out the internal storage directly, so the length is only right again after
 * ReleaseBuffer.
 */
#include "afx/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A null set or a NUL character never matches; without the NUL check, strchr would find the set's
// own terminator and report a match.
bool InSet(const char* set, char ch) {
    return set != nullptr && ch != '\0' && std::strchr(set, ch) != nullptr;
}

}  // namespace

CString::CString(const char* text) : s_(text != nullptr ? text : "") {}

// A null pointer or a non-positive length leaves the string empty; otherwise exactly length bytes
// are taken, embedded zeros included.
CString::CString(const char* text, int length) {
    if (text != nullptr && length > 0) s_.assign(text, static_cast<size_t>(length));
}

// A repeat of zero or less yields an empty string.
CString::CString(char ch, int repeat) {
    if (repeat > 0) s_.assign(static_cast<size_t>(repeat), ch);
}

CString::CString(const unsigned char* text)
    : CString(reinterpret_cast<const char*>(text)) {}

CString& CString::operator=(const char* text) {
    s_ = text != nullptr ? text : "";
    return *this;
}

CString& CString::operator=(char ch) {
    s_.assign(1, ch);
    return *this;
}

// An index outside 0..length-1 reads as '\0' instead of failing, and SetAt ignores it in the same
// way.
char CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) return '\0';
    return s_[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch) {
    if (index >= 0 && index < GetLength()) s_[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& other) {
    s_ += other.s_;
    return *this;
}

CString& CString::operator+=(const char* text) {
    if (text != nullptr) s_ += text;
    return *this;
}

CString& CString::operator+=(char ch) {
    s_.push_back(ch);
    return *this;
}

void CString::Append(const char* text, int length) {
    if (text != nullptr && length > 0) s_.append(text, static_cast<size_t>(length));
}

// strcmp stops at the first zero byte, so bytes after an embedded NUL never affect Compare.
// CompareNoCase and Collate go through the locale-aware lstrcmpiA and lstrcmpA instead.
int CString::Compare(const char* other) const {
    return std::strcmp(s_.c_str(), other != nullptr ? other : "");
}

int CString::CompareNoCase(const char* other) const {
    return lstrcmpiA(s_.c_str(), other != nullptr ? other : "");
}

int CString::Collate(const char* other) const {
    return lstrcmpA(s_.c_str(), other != nullptr ? other : "");
}

CString CString::Mid(int first) const {
    // Passing the full length as count lets the clamp in the two-argument form cut it down to the
    // tail.
    return Mid(first, GetLength());
}

// Clamps in order: negatives to 0, then first to the length, then count to what remains. For
// "hello", Mid(3, 10) gets count 2 and gives "lo", while Mid(9, 1) gets first 5 and count 0,
// giving an empty string.
CString CString::Mid(int first, int count) const {
    const int len = GetLength();
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (first > len) first = len;
    if (count > len - first) count = len - first;
    return CString(s_.data() + first, count);
}

CString CString::Left(int count) const {
    if (count < 0) count = 0;
    return CString(s_.data(), std::min(count, GetLength()));
}

CString CString::Right(int count) const {
    const int len = GetLength();
    if (count < 0) count = 0;
    if (count > len) count = len;
    return CString(s_.data() + (len - count), count);
}

CString CString::SpanIncluding(const char* charSet) const {
    int i = 0;
    while (i < GetLength() && InSet(charSet, s_[static_cast<size_t>(i)])) ++i;
    return Left(i);
}

CString CString::SpanExcluding(const char* charSet) const {
    int i = 0;
    while (i < GetLength() && !InSet(charSet, s_[static_cast<size_t>(i)])) i = Next(i);
    return Left(i);
}

// A lead byte in the final position counts as a single-byte character, so Next never returns more
// than the length.
bool CString::IsLead(int i) const {
    return IsDBCSLeadByte(static_cast<BYTE>(s_[static_cast<size_t>(i)])) != FALSE &&
           i + 1 < GetLength();
}

int CString::Next(int i) const {
    return IsLead(i) ? i + 2 : i + 1;
}

CString& CString::MakeUpper() {
    // Only ASCII letters at character starts change. Trail bytes are skipped by Next, so a trail
    // byte in the 'a'..'z' range stays as it is.
    for (int i = 0; i < GetLength(); i = Next(i)) {
        if (!IsLead(i)) {
            char& c = s_[static_cast<size_t>(i)];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return *this;
}

CString& CString::MakeLower() {
    for (int i = 0; i < GetLength(); i = Next(i)) {
        if (!IsLead(i)) {
            char& c = s_[static_cast<size_t>(i)];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return *this;
}

CString& CString::MakeReverse() {
    // Characters are reversed, a double-byte character keeps its byte order.
    std::string out;
    out.reserve(s_.size());
    for (int i = 0; i < GetLength();) {
        const int n = Next(i);
        // Each character is inserted at the front as one block: for "abc" the output grows as "a",
        // "ba", "cba".
        out.insert(0, s_, static_cast<size_t>(i), static_cast<size_t>(n - i));
        i = n;
    }
    s_.swap(out);
    return *this;
}

int CString::Replace(char oldCh, char newCh) {
    int count = 0;
    for (int i = 0; i < GetLength(); i = Next(i)) {
        // Lead bytes are excluded and trail bytes are skipped, so only single-byte characters are
        // ever compared or replaced.
        if (!IsLead(i) && s_[static_cast<size_t>(i)] == oldCh) {
            s_[static_cast<size_t>(i)] = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText) {
    // A null or empty pattern returns 0 at once, since a zero-width match would never advance i. A
    // null replacement deletes each match.
    if (oldText == nullptr || *oldText == '\0') return 0;
    const std::string from(oldText);
    const std::string to(newText != nullptr ? newText : "");
    std::string out;
    int count = 0;
    int i = 0;
    while (i < GetLength()) {
        // Matches are tried only at character starts and never overlap, because the scan jumps
        // past each one. Replacing "aa" in "aaa" finds one match and keeps the last 'a'.
        if (s_.compare(static_cast<size_t>(i), from.size(), from) == 0) {
            out += to;
            i += static_cast<int>(from.size());
            ++count;
        } else {
            const int n = Next(i);
            out.append(s_, static_cast<size_t>(i), static_cast<size_t>(n - i));
            i = n;
        }
    }
    // When nothing matched, the original string is left untouched.
    if (count > 0) s_.swap(out);
    return count;
}

int CString::Remove(char ch) {
    std::string out;
    int count = 0;
    for (int i = 0; i < GetLength();) {
        const int n = Next(i);
        // Only single-byte characters are compared, so a trail byte equal to ch is kept. For
        // "a,b,c" with ',' the result is "abc" and the count is 2.
        if (n == i + 1 && s_[static_cast<size_t>(i)] == ch) {
            ++count;
        } else {
            out.append(s_, static_cast<size_t>(i), static_cast<size_t>(n - i));
        }
        i = n;
    }
    s_.swap(out);
    return count;
}

int CString::Insert(int index, char ch) {
    // index is clamped to 0..length, so Insert(99, 'x') appends. The new length is returned.
    index = std::max(0, std::min(index, GetLength()));
    s_.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text) {
    index = std::max(0, std::min(index, GetLength()));
    if (text != nullptr) s_.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    // erase clips count to what remains, so Delete(3, 100) on "hello" leaves "hel". An index at or
    // past the end changes nothing.
    if (count > 0 && index < GetLength()) {
        s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    }
    return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const char* targets) { return TrimRight(targets).TrimLeft(targets); }

CString& CString::TrimLeft() { return TrimLeft(" \t\r\n\v\f"); }

// Builds a one-character set so the set-based overload does the work. A target of '\0' gives a set
// that matches nothing.
CString& CString::TrimLeft(char target) {
    const char set[2] = {target, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimLeft(const char* targets) {
    int i = 0;
    while (i < GetLength() && !IsLead(i) && InSet(targets, s_[static_cast<size_t>(i)])) ++i;
    s_.erase(0, static_cast<size_t>(i));
    return *this;
}

CString& CString::TrimRight() { return TrimRight(" \t\r\n\v\f"); }

CString& CString::TrimRight(char target) {
    const char set[2] = {target, '\0'};
    return TrimRight(set);
}

CString& CString::TrimRight(const char* targets) {
    // Walk forward so a trail byte that looks like a target is never cut.
    int keep = 0;
    for (int i = 0; i < GetLength();) {
        const int n = Next(i);
        // keep is the end of the last character that must stay, and a double-byte character always
        // stays. For "ab  ", keep ends at 2 and both spaces are cut.
        if (n != i + 1 || !InSet(targets, s_[static_cast<size_t>(i)])) keep = n;
        i = n;
    }
    s_.resize(static_cast<size_t>(keep));
    return *this;
}

int CString::Find(char ch, int start) const {
    if (start < 0) start = 0;
    for (int i = 0; i < GetLength(); i = Next(i)) {
        // The walk begins at 0 rather than at start, because character boundaries can only be
        // found from the front. If start falls inside a double-byte character, the search begins
        // at the next character.
        if (i >= start && !IsLead(i) && s_[static_cast<size_t>(i)] == ch) return i;
    }
    return -1;
}

int CString::Find(const char* sub, int start) const {
    if (sub == nullptr) return -1;
    if (start < 0) start = 0;
    if (start > GetLength()) return -1;
    const size_t n = std::strlen(sub);
    // i runs up to and including the length, stepping by one once past the last character, so an
    // empty sub is found at start even at the end: for "abc", Find("", 3) returns 3.
    for (int i = 0; i <= GetLength(); i = (i < GetLength() ? Next(i) : i + 1)) {
        if (i < start) continue;
        if (s_.compare(static_cast<size_t>(i), n, sub) == 0 &&
            static_cast<size_t>(i) + n <= s_.size()) {
            return i;
        }
    }
    return -1;
}

int CString::ReverseFind(char ch) const {
    int found = -1;
    for (int i = 0; i < GetLength(); i = Next(i)) {
        // Keeps the last match while walking forward, since the boundaries are only known from the
        // front.
        if (!IsLead(i) && s_[static_cast<size_t>(i)] == ch) found = i;
    }
    return found;
}

int CString::FindOneOf(const char* charSet) const {
    for (int i = 0; i < GetLength(); i = Next(i)) {
        if (!IsLead(i) && InSet(charSet, s_[static_cast<size_t>(i)])) return i;
    }
    return -1;
}

CString CString::Tokenize(const char* tokens, int& start) const {
    // start is both input and output. It becomes -1 when no token is left; otherwise it is set to
    // one past the delimiter that ended the token.
    if (start < 0 || start >= GetLength() || tokens == nullptr) {
        start = -1;
        return CString();
    }
    int i = start;
    while (i < GetLength() && InSet(tokens, s_[static_cast<size_t>(i)])) ++i;
    if (i >= GetLength()) {
        start = -1;
        return CString();
    }
    // For "a,,b" with "," and start 0, the first call returns "a" and sets start to 2. The next
    // call skips the comma at 2, returns "b" and sets start to 5. A third call then finds start
    // past the end and returns an empty string with start -1.
    int end = i;
    while (end < GetLength() && (IsLead(end) || !InSet(tokens, s_[static_cast<size_t>(end)]))) {
        end = Next(end);
    }
    start = end + 1;
    return Mid(i, end - i);
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
    if (format == nullptr) {
        s_.clear();
        return;
    }
    va_list copy;
    va_copy(copy, args);
    // The first call only measures, on a copy of args, because a va_list can be consumed only
    // once. The second call writes into a buffer with one extra byte for the terminator.
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A format error, which is negative, and an empty result both leave the string empty.
    if (needed <= 0) {
        s_.clear();
        return;
    }
    std::vector<char> buf(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    s_.assign(buf.data(), static_cast<size_t>(needed));
}

void CString::AppendFormat(const char* format, ...) {
    // Formats into a temporary so that the existing text survives; FormatV alone would replace it.
    CString more;
    va_list args;
    va_start(args, format);
    more.FormatV(format, args);
    va_end(args);
    s_ += more.s_;
}

char* CString::GetBuffer(int minLength) {
    // Grows to minLength with the new bytes zeroed, so the strlen in ReleaseBuffer stops where the
    // caller's text ends. It never shrinks, and the pointer lasts only until the string next
    // changes.
    if (minLength > GetLength()) {
        const size_t old = s_.size();
        s_.resize(static_cast<size_t>(minLength));
        std::fill(s_.begin() + static_cast<std::ptrdiff_t>(old), s_.end(), '\0');
    }
    return &s_[0];
}

char* CString::GetBufferSetLength(int length) {
    if (length < 0) length = 0;
    // Unlike GetBuffer, this sets the length exactly, truncating if needed; resize fills any added
    // bytes with zero.
    s_.resize(static_cast<size_t>(length));
    return &s_[0];
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        // With no length given, the length runs up to the first zero byte. A length at or above
        // the current one is ignored, so this can only shorten.
        newLength = static_cast<int>(std::strlen(s_.c_str()));
    }
    if (newLength < GetLength()) s_.resize(static_cast<size_t>(newLength));
}

BOOL CString::LoadString(UINT id) {
    char buf[1024];
    // Reads from the executable module's string table into a 1024-byte buffer, so a longer entry
    // comes back cut to fit. On failure the old contents stay.
    const int n = ::LoadStringA(GetModuleHandleA(nullptr), id, buf, sizeof(buf));
    if (n <= 0) return FALSE;
    s_.assign(buf, static_cast<size_t>(n));
    return TRUE;
}

CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
// The char operand becomes a one-character string through the repeat constructor.
CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

// Two CStrings compare every byte. A comparison with a pointer, and all ordering operators, go
// through Compare and so stop at the first zero byte.
bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
