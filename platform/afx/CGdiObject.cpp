/*
 * Manages ownership of one GDI handle per wrapper. Attach claims a handle and records it in the
 * permanent handle map, and Detach gives it up. DeleteObject detaches and then deletes the handle,
 * unless it came from the stock set.
 */
#include <afx/CGdiObject.h>

IMPLEMENT_DYNCREATE(CGdiObject, CObject)

using CGdiMap = CHandleMap<HGDIOBJ, CGdiObject>;

HGDIOBJ CGdiObject::GetSafeHandle() const {
    const CGdiObject* volatile self = this;
    // A null wrapper pointer yields a null handle.
    return self == nullptr ? nullptr : self->m_hObject;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) { return FromHandleAs<CGdiObject>(h); }

BOOL CGdiObject::Attach(HGDIOBJ h) {
    // Refuses to replace a held handle; the caller must Detach or DeleteObject first.
    if (h == nullptr || m_hObject != nullptr) return FALSE;
    if (!CGdiMap::AddPermanent(h, this)) return FALSE;
    m_hObject = h;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (h != nullptr) CGdiMap::RemovePermanent(h, this);
    m_hObject = nullptr;
    m_bStock = false;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    bool stock = m_bStock;
    HGDIOBJ h = Detach();
    // Stock objects are shared, so they are only let go; any other object goes to the system
    // DeleteObject.
    return stock ? TRUE : ::DeleteObject(h);
}

int CGdiObject::GetObject(int size, LPVOID buffer) const {
    return ::GetObjectA(m_hObject, size, buffer);
}

UINT CGdiObject::GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }

BOOL CGdiObject::CreateStockObject(int index) {
    HGDIOBJ h = ::GetStockObject(index);
    if (h == nullptr || m_hObject != nullptr) return FALSE;
    // Stock objects are shared: wrap them without claiming them in the map.
    m_hObject = h;
    m_bStock = true;
    return TRUE;
}

BOOL CGdiObject::UnrealizeObject() { return ::UnrealizeObject(m_hObject); }
