// The root of the framework's classes, with the run-time class records that
// IsKindOf and DYNAMIC_DOWNCAST read.
#pragma once

#include <afx/AfxDefs.h>

class CObject;

// There is one static record per class. The m_pBaseClass chain ends at CObject's record, whose
// base is null, and records are compared by address.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A null factory, as IMPLEMENT_DYNAMIC gives, makes CreateObject return null instead of
    // calling through null.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    // Each class that uses DECLARE_DYNAMIC overrides this to return its own record; CObject's
    // version returns classCObject.
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;

private:
    // Objects of the framework own handles: they are never copied.
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// Takes the address of the class's static record and drops const, for callers that expect a
// non-const pointer.
#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name) \
public: \
    static const CRuntimeClass class##class_name; \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name) \
    static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew) \
    const CRuntimeClass class_name::class##class_name = { \
        #class_name, static_cast<int>(sizeof(class_name)), pfnNew, RUNTIME_CLASS(base_class_name)}; \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

// Adds a factory that allocates with new; the caller owns the returned object.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* class_name::CreateObject() { return new class_name; } \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)

// Yields null for a null pointer or an object of an unrelated class, so the result can be tested
// before use.
#define DYNAMIC_DOWNCAST(class_name, object) \
    (((object) != nullptr && (object)->IsKindOf(RUNTIME_CLASS(class_name))) \
         ? static_cast<class_name*>(object) : nullptr)
// Performs no check; use it only when the real class is already known.
#define STATIC_DOWNCAST(class_name, object) static_cast<class_name*>(object)
