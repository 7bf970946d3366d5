/*
 * Implements the string array over a std::vector. A negative size, a negative count or an
 * out-of-range index raises the invalid-argument exception instead of touching memory. SetAtGrow
 * and InsertAt first pad the vector with empty strings when the index lies past the end. The
 * growth hint of SetSize is ignored.
 */
#include <afx/CStringArray.h>

#include <afx/CException.h>

namespace {
void CheckIndex(INT_PTR i, INT_PTR size) {
    if (i < 0 || i >= size) AfxThrowInvalidArgException();
}
}  // namespace

void CStringArray::SetSize(INT_PTR size, INT_PTR) {
    if (size < 0) AfxThrowInvalidArgException();
    m_items.resize(static_cast<size_t>(size));
}

const CString& CStringArray::GetAt(INT_PTR i) const {
    CheckIndex(i, GetSize());
    return m_items[static_cast<size_t>(i)];
}

CString& CStringArray::ElementAt(INT_PTR i) {
    CheckIndex(i, GetSize());
    return m_items[static_cast<size_t>(i)];
}

void CStringArray::SetAtGrow(INT_PTR i, const char* text) {
    if (i < 0) AfxThrowInvalidArgException();
    if (i >= GetSize()) m_items.resize(static_cast<size_t>(i) + 1);
    m_items[static_cast<size_t>(i)] = text;
}

INT_PTR CStringArray::Add(const char* text) {
    m_items.emplace_back(text);
    // Returns the new element's index, which is one less than the new size.
    return GetSize() - 1;
}

INT_PTR CStringArray::Add(const CString& text) {
    m_items.push_back(text);
    return GetSize() - 1;
}

INT_PTR CStringArray::Append(const CStringArray& other) {
    INT_PTR first = GetSize();
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    return first;
}

void CStringArray::InsertAt(INT_PTR i, const char* text, INT_PTR count) {
    if (i < 0 || count < 0) AfxThrowInvalidArgException();
    if (i > GetSize()) m_items.resize(static_cast<size_t>(i));
    // Padding comes first, so InsertAt(5, "x") on a 3-element array leaves indexes 3 and 4 empty
    // and puts "x" at 5.
    m_items.insert(m_items.begin() + i, static_cast<size_t>(count), CString(text));
}

void CStringArray::RemoveAt(INT_PTR i, INT_PTR count) {
    // The whole range i..i+count-1 must lie inside the array.
    if (i < 0 || count < 0 || i + count > GetSize()) AfxThrowInvalidArgException();
    m_items.erase(m_items.begin() + i, m_items.begin() + i + count);
}
