/*
 * Offers cached media to OLE consumers through a private IDataObject, which the source creates
 * once and shares by reference count. The source owns the media in m_entries. GetData hands each
 * caller a duplicate made with OleDuplicateData, so the consumer's release frees only its copy.
 * When the source is destroyed, it frees its media, orphans the data object so that later calls
 * find no formats, and drops its own reference. The data object is deleted when its last holder
 * releases it.
 */
#include <afx/COleDataSource.h>

#include <shlobj.h>

IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

class COleDataSource::DataObject : public IDataObject {
public:
    explicit DataObject(COleDataSource* owner) : m_owner(owner) {}
    void Orphan() { m_owner = nullptr; }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *out = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    // The object is deleted when the count reaches zero. The destructor is private, so only
    // Release can end its life.
    STDMETHODIMP_(ULONG) Release() override {
        LONG n = InterlockedDecrement(&m_refs);
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }

    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (format == nullptr || medium == nullptr) return E_INVALIDARG;
        // Once Orphan has run there is no owner, and every lookup fails with DV_E_FORMATETC.
        const Entry* entry = m_owner ? m_owner->Find(format) : nullptr;
        if (entry == nullptr) return DV_E_FORMATETC;
        // The caller releases what it gets: hand out a copy.
        *medium = STGMEDIUM{};
        medium->tymed = entry->medium.tymed;
        medium->hGlobal = ::OleDuplicateData(entry->medium.hGlobal, entry->format.cfFormat, 0);
        if (medium->hGlobal == nullptr) return E_OUTOFMEMORY;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* format) override {
        return (m_owner && m_owner->Find(format)) ? S_OK : DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // Only DATADIR_GET is enumerated. The cached formats are copied into a vector, from which
        // SHCreateStdEnumFmtEtc builds the enumerator.
        if (direction != DATADIR_GET || m_owner == nullptr) return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        for (const Entry& e : m_owner->m_entries) formats.push_back(e.format);
        return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), out);
    }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    virtual ~DataObject() = default;
    // The count starts at 1, for the reference that the owning COleDataSource holds and releases
    // in its destructor.
    LONG m_refs = 1;
    COleDataSource* m_owner;
};

COleDataSource::COleDataSource() : m_dataObject(new DataObject(this)) {}

COleDataSource::~COleDataSource() {
    Empty();
    // A holder that kept a reference finds an empty source from now on.
    m_dataObject->Orphan();
    m_dataObject->Release();
}

void COleDataSource::CacheData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC formatEtc) {
    Entry entry{};
    if (formatEtc != nullptr) {
        entry.format = *formatEtc;
    } else {
        entry.format.cfFormat = format;
        entry.format.dwAspect = DVASPECT_CONTENT;
        entry.format.lindex = -1;
        entry.format.tymed = medium->tymed;
    }
    // The medium is copied member by member, so the source now holds its handle and frees it in
    // Empty. Duplicate formats are not merged, and Find returns the earliest matching entry.
    entry.medium = *medium;
    m_entries.push_back(entry);
}

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL global, LPFORMATETC formatEtc) {
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = global;
    CacheData(format, &medium, formatEtc);
}

void COleDataSource::Empty() {
    // ReleaseStgMedium frees each cached handle before the entries are dropped.
    for (Entry& e : m_entries) ::ReleaseStgMedium(&e.medium);
    m_entries.clear();
}

LPUNKNOWN COleDataSource::GetInterface(const void* iid) {
    const IID* wanted = static_cast<const IID*>(iid);
    // A null iid is treated as a request for IDataObject. Unlike GetDataObject, no reference is
    // added.
    if (wanted == nullptr || *wanted == IID_IDataObject || *wanted == IID_IUnknown)
        return static_cast<IDataObject*>(m_dataObject);
    return nullptr;
}

LPDATAOBJECT COleDataSource::GetDataObject() {
    m_dataObject->AddRef();
    return m_dataObject;
}

const COleDataSource::Entry* COleDataSource::Find(const FORMATETC* format) const {
    if (format == nullptr) return nullptr;
    for (const Entry& e : m_entries) {
        // An entry matches on the same clipboard format, on at least one shared tymed bit, and on
        // the same aspect unless the request's aspect is 0. For example, an entry with
        // TYMED_HGLOBAL matches a request for TYMED_HGLOBAL | TYMED_ISTREAM.
        if (e.format.cfFormat == format->cfFormat && (e.format.tymed & format->tymed) &&
            (format->dwAspect == 0 || e.format.dwAspect == format->dwAspect))
            return &e;
    }
    return nullptr;
}
