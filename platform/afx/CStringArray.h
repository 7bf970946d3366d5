// A growable array of strings, indexed as the framework's string array is.
#pragma once

#include <afx/CObject.h>
#include <afx/CString.h>

#include <vector>

// Holds its strings by value in a vector, so Copy duplicates every string.
class CStringArray : public CObject {
public:
    CStringArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_items.empty(); }
    // Is -1 for an empty array.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // growBy is accepted and ignored.
    void SetSize(INT_PTR size, INT_PTR growBy = -1);
    void RemoveAll() { m_items.clear(); }
    void FreeExtra() { m_items.shrink_to_fit(); }

    // An index outside the array is a programming error, as in the framework.
    const CString& GetAt(INT_PTR i) const;
    // Throws for an index outside the array. The reference stays valid only until the array is
    // resized.
    CString& ElementAt(INT_PTR i);
    // SetAt never grows the array; SetAtGrow does.
    void SetAt(INT_PTR i, const char* text) { ElementAt(i) = text; }
    void SetAtGrow(INT_PTR i, const char* text);
    const CString& operator[](INT_PTR i) const { return GetAt(i); }
    CString& operator[](INT_PTR i) { return ElementAt(i); }
    // The elements are contiguous, and the pointer changes when the array grows.
    const CString* GetData() const { return m_items.data(); }
    CString* GetData() { return m_items.data(); }

    INT_PTR Add(const char* text);
    INT_PTR Add(const CString& text);
    // Returns the index where the appended items begin.
    INT_PTR Append(const CStringArray& other);
    void Copy(const CStringArray& other) { m_items = other.m_items; }
    void InsertAt(INT_PTR i, const char* text, INT_PTR count = 1);
    void RemoveAt(INT_PTR i, INT_PTR count = 1);

private:
    std::vector<CString> m_items;
};
