// A GDI object owned by its wrapper: the destructor deletes what the wrapper
// created or was given with Attach.
#pragma once

#include <afx/AfxHandleMap.h>
#include <afx/CObject.h>

class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() : m_hObject(nullptr) {}
    ~CGdiObject() override { DeleteObject(); }

    HGDIOBJ m_hObject;

    operator HGDIOBJ() const { return GetSafeHandle(); }
    HGDIOBJ GetSafeHandle() const;

    static CGdiObject* FromHandle(HGDIOBJ h);
    BOOL Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    // Deletes the object and leaves the wrapper empty.
    BOOL DeleteObject();
    int GetObject(int size, LPVOID buffer) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int index);
    BOOL UnrealizeObject();

    bool operator==(const CGdiObject& other) const { return other.m_hObject == m_hObject; }
    bool operator!=(const CGdiObject& other) const { return other.m_hObject != m_hObject; }

    void AfxSetTempHandle(HGDIOBJ h) { m_hObject = h; }
    void AfxClearTempHandle() { m_hObject = nullptr; }

protected:
    template <class T>
    static T* FromHandleAs(HGDIOBJ h) { return CHandleMap<HGDIOBJ, CGdiObject>::FromHandle<T>(h); }
    bool m_bStock = false;  // stock objects are never deleted
};
