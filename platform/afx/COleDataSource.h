// A data source that offers data cached by the program through IDataObject,
// as the rich edit's picture insertion takes it. The object owns the cached
// media; it lives on the caller's stack or heap, and the interface it hands
// out must be released before it goes.
#pragma once

#include <afx/CCmdTarget.h>

#include <ole2.h>

#include <vector>

class COleDataSource : public CCmdTarget {
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource();
    ~COleDataSource() override;

    // Takes ownership of the medium. A null format means TYMED from the medium
    // for the whole content.
    void CacheData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC formatEtc = nullptr);
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL global, LPFORMATETC formatEtc = nullptr);
    void Empty();
    // The IDataObject of the source, without a reference for the caller.
    LPUNKNOWN GetInterface(const void* iid);
    // The IDataObject with a reference, for passing on.
    LPDATAOBJECT GetDataObject();

private:
    class DataObject;
    struct Entry {
        FORMATETC format;
        STGMEDIUM medium;
    };
    const Entry* Find(const FORMATETC* format) const;
    DataObject* m_dataObject;
    std::vector<Entry> m_entries;
};
