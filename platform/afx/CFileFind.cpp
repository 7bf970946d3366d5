/*
 * Wraps FindFirstFileA and FindNextFileA with one entry of look-ahead. FindFile reads the first
 * match into m_next. Each FindNextFile moves m_next into m_found and reads the match after it, so
 * its answer tells whether another match remains. The getters read m_found and answer empty, zero
 * or FALSE until a FindNextFile call has made a match current.
 */
#include <afx/CFileFind.h>

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind()
    : m_hFind(INVALID_HANDLE_VALUE), m_hasFound(false), m_hasNext(false), m_found{}, m_next{} {}

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
    if (m_hFind != INVALID_HANDLE_VALUE) ::FindClose(m_hFind);
    m_hFind = INVALID_HANDLE_VALUE;
    // Clearing both flags makes every getter answer empty until a new search makes a match
    // current.
    m_hasFound = m_hasNext = false;
    m_root.Empty();
}

BOOL CFileFind::FindFile(LPCSTR name, DWORD) {
    Close();
    CString pattern = (name == nullptr || *name == '\0') ? "*.*" : name;
    m_hFind = ::FindFirstFileA(pattern, &m_next);
    if (m_hFind == INVALID_HANDLE_VALUE) return FALSE;
    m_hasNext = true;
    // The root is the pattern's folder, made absolute.
    char full[MAX_PATH * 2] = {};
    char* filePart = nullptr;
    // If GetFullPathNameA fails, m_root stays empty and GetFilePath falls back to the bare file
    // name.
    if (::GetFullPathNameA(pattern, sizeof full, full, &filePart) != 0) {
        CString path = full;
        int slash = path.ReverseFind('\\');
        int other = path.ReverseFind('/');
        if (other > slash) slash = other;
        m_root = slash >= 0 ? path.Left(slash) : CString();
        // Keep the drive's own backslash ("C:\").
        if (m_root.GetLength() == 2 && m_root[1] == ':') m_root += '\\';
    }
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (m_hFind == INVALID_HANDLE_VALUE || !m_hasNext) return FALSE;
    m_found = m_next;
    m_hasFound = true;
    // With two matches a and b, FindFile answers TRUE. The first FindNextFile makes a current and
    // answers TRUE. The second makes b current and answers FALSE, so the loop still uses b.
    m_hasNext = ::FindNextFileA(m_hFind, &m_next) != FALSE;
    return m_hasNext ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const { return m_hasFound ? CString(m_found.cFileName) : CString(); }

CString CFileFind::GetFilePath() const {
    if (!m_hasFound) return CString();
    CString path = m_root;
    // A separator is added only when the root lacks one, so the drive root "C:\" does not get a
    // second backslash.
    if (!path.IsEmpty() && path.Right(1) != "\\" && path.Right(1) != "/") path += '\\';
    return path + m_found.cFileName;
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // The test dot > 0 keeps a name that begins with a dot, such as ".profile", whole.
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileFind::GetRoot() const { return m_root; }

ULONGLONG CFileFind::GetLength() const {
    if (!m_hasFound) return 0;
    // The two 32-bit halves join into one size: high 1 and low 0 give 4294967296 bytes.
    return (static_cast<ULONGLONG>(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const {
    if (!m_hasFound || time == nullptr) return FALSE;
    *time = m_found.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const {
    if (!m_hasFound) return FALSE;
    time = CTime(m_found.ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& time) const {
    if (!m_hasFound) return FALSE;
    time = CTime(m_found.ftCreationTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& time) const {
    if (!m_hasFound) return FALSE;
    time = CTime(m_found.ftLastAccessTime);
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD mask) const {
    return m_hasFound && (m_found.dwFileAttributes & mask) != 0;
}

BOOL CFileFind::IsDots() const {
    // Only directories named "." or ".." count.
    if (!m_hasFound || !IsDirectory()) return FALSE;
    const char* n = m_found.cFileName;
    return (n[0] == '.' && n[1] == '\0') || (n[0] == '.' && n[1] == '.' && n[2] == '\0');
}
