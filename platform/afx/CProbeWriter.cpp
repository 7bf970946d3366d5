/*
 * Builds a JSON text by appending to one string. Every Add, Value or Begin call first goes through
 * Key, which writes the separator; Key reads a stack that holds, for each open object or array,
 * whether anything has been written in it yet. Texts are converted by ToUtf8 (code page to UTF-16
 * to UTF-8) and escaped in String. Begin and End calls must pair, since End pops that stack.
 * Members are written with a name, and array elements without one.
 */
#include <afx/CProbeWriter.h>

#include <cstdio>

// Each conversion runs twice: the first call, with no buffer, asks for the size, and passing
// length -1 makes that size count the terminating null. A null or empty text, or a failed size
// call, gives an empty string. Example: a two-character GBK text of four bytes gives wide = 3,
// then bytes = 7 (two three-byte UTF-8 characters plus the null), and the result is resized to 6.
std::string CProbeWriter::ToUtf8(const char* gbk) {
    if (gbk == nullptr || *gbk == '\0') return std::string();
    int wide = ::MultiByteToWideChar(CP_ACP, 0, gbk, -1, nullptr, 0);
    if (wide <= 0) return std::string();
    std::vector<wchar_t> w(static_cast<size_t>(wide));
    ::MultiByteToWideChar(CP_ACP, 0, gbk, -1, w.data(), wide);
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string out(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), -1, &out[0], bytes, nullptr, nullptr);
    // Drops the null that the -1 length put into the count.
    out.resize(static_cast<size_t>(bytes - 1));
    return out;
}

// A comma goes before every member or element except the first in its container; at top level,
// with the stack empty, no comma is written. A null name writes no key, which is how array
// elements are written.
void CProbeWriter::Key(const char* name) {
    if (!m_empty.empty()) {
        if (!m_empty.back()) m_out += ',';
        m_empty.back() = false;
    }
    if (name != nullptr) {
        String(name);
        m_out += ':';
    }
}

void CProbeWriter::String(const char* gbk) {
    m_out += '"';
    for (unsigned char c : ToUtf8(gbk)) {
        switch (c) {
        case '"': m_out += "\\\""; break;
        case '\\': m_out += "\\\\"; break;
        case '\n': m_out += "\\n"; break;
        case '\r': m_out += "\\r"; break;
        case '\t': m_out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                m_out += escaped;
            } else {
                m_out += static_cast<char>(c);
            }
        }
    }
    m_out += '"';
}

void CProbeWriter::Add(const char* name, const char* text) {
    Key(name);
    String(text ? text : "");
}

void CProbeWriter::Add(const char* name, bool value) {
    Key(name);
    m_out += value ? "true" : "false";
}

void CProbeWriter::AddRect(const char* name, const RECT& r) {
    Key(name);
    m_out += "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
             std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

void CProbeWriter::BeginObject(const char* name) {
    Key(name);
    m_out += '{';
    // The new container starts with nothing written, so its first member gets no comma.
    m_empty.push_back(true);
}

void CProbeWriter::EndObject() {
    m_out += '}';
    // The pop is guarded, so an End without a matching Begin writes its bracket and leaves the
    // empty stack alone.
    if (!m_empty.empty()) m_empty.pop_back();
}

void CProbeWriter::BeginArray(const char* name) {
    Key(name);
    m_out += '[';
    m_empty.push_back(true);
}

void CProbeWriter::EndArray() {
    m_out += ']';
    if (!m_empty.empty()) m_empty.pop_back();
}

void CProbeWriter::Value(const char* text) {
    Key(nullptr);
    String(text ? text : "");
}

void CProbeWriter::Value(bool value) {
    Key(nullptr);
    m_out += value ? "true" : "false";
}
