// Writes the JSON of a probe snapshot. Texts are given in the program's code
// page (GBK) and written as UTF-8.
#pragma once

#include <afx/CString.h>

#include <string>
#include <type_traits>
#include <vector>

class CProbeWriter {
public:
    CProbeWriter() = default;

    // Members of the current object.
    void Add(const char* name, const char* text);
    void Add(const char* name, const CString& text) { Add(name, text.GetString()); }
    void Add(const char* name, bool value);
    template <class T, typename std::enable_if<std::is_integral<T>::value &&
                                                   !std::is_same<T, bool>::value,
                                               int>::type = 0>
    void Add(const char* name, T value) {
        Key(name);
        m_out += std::to_string(value);
    }
    void AddRect(const char* name, const RECT& rect);
    void BeginObject(const char* name = nullptr);
    void EndObject();
    void BeginArray(const char* name = nullptr);
    void EndArray();

    // Elements of the current array.
    void Value(const char* text);
    void Value(bool value);
    template <class T, typename std::enable_if<std::is_integral<T>::value &&
                                                   !std::is_same<T, bool>::value,
                                               int>::type = 0>
    void Value(T value) {
        Key(nullptr);
        m_out += std::to_string(value);
    }

    const std::string& Json() const { return m_out; }
    // A GBK text as UTF-8.
    static std::string ToUtf8(const char* gbk);

private:
    void Key(const char* name);
    void String(const char* gbk);
    std::string m_out;
    std::vector<bool> m_empty;  // per open object or array: nothing written yet
};
