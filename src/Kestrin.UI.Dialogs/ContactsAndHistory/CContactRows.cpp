// Where the contact page's lists come from. The rows are held in memory
// (ContactSearchCache) and read again when the database file has changed.
// Reading 100,000 rows takes about 0.3 s, so a stale cache is read on the
// page's worker: meanwhile a fill shows the first entries the file itself
// gives for the same list, and the rest follows when the rows arrive.
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/IContactsRole.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

bool SameRow(const userPhone& a, const userPhone& b) {
    return a.phone == b.phone && a.type == b.type && a.name == b.name && a.namepy == b.namepy && a.area == b.area;
}

}  // namespace

std::vector<size_t> CContact::RowsWanted::PlacesIn(const ContactSearchCache& rows) const {
    return search ? rows.FindRows(column, pattern, typedOnly) : rows.AllRows(typedOnly);
}

CContact::RowFeed CContact::ReadRows(const RowsWanted& wanted) {
    RowFeed rows;
    ContactDatabase* db = m_contactsRole.GetContactDatabase();
    const CString path = db != nullptr ? db->path() : CString();
    const std::string mark = db != nullptr ? ContactSearchCache::MarkOf(path) : std::string();
    if (mark.empty()) {
        // No file, no rows.
        m_searchCache = std::make_shared<const ContactSearchCache>();
        return rows;
    }
    if (m_searchCache->Holds(mark)) {
        rows.held = m_searchCache;
        rows.places = wanted.PlacesIn(*m_searchCache);
        rows.total = rows.places.size();
        return rows;
    }
    StartReadingRows(path, mark);
    // A list no longer than the first entries is whole at once.
    if (!ContactSearchCache::ReadFirst(path, wanted.column, wanted.search ? &wanted.pattern : nullptr,
                                       wanted.typedOnly, kEntriesAtOnce, rows.first, rows.total)) {
        return rows;
    }
    rows.complete = rows.first.size() >= rows.total;
    return rows;
}

void CContact::ShowRows(const RowsWanted& wanted, RowFeed rows, bool withSecretary, bool secretaryWhenEmpty) {
    // A newer list: an older one's rest is no longer awaited.
    m_awaited = AwaitedFill();
    // The tree lays itself out once, after the first entries, not at each one.
    m_tree.SetRedraw(FALSE);
    ClearContactTree();
    // The whole list's count, also while its last entries are still coming.
    m_contactCount = static_cast<int>(rows.total);
    if (rows.size() > 0) {
        StartFill(withSecretary);
        const bool complete = rows.complete;
        std::shared_ptr<RowFeed> feed = AddContactEntries(std::move(rows));
        if (!complete) {
            m_awaited.feed = feed;
            m_awaited.wanted = wanted;
            m_awaited.withSecretary = withSecretary;
            m_awaited.secretaryWhenEmpty = secretaryWhenEmpty;
        }
    } else if (secretaryWhenEmpty) {
        StartFill(true);
    }
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate(TRUE);
}

void CContact::StartReadingRows(const CString& path, const std::string& mark) {
    if (mark == m_readingMark) return;
    // A read of an older state (or another account's file) is of no use now.
    m_rowsReader.Stop();
    m_readingMark = mark;
    const unsigned read = ++m_reads;
    const std::function<void(ReadStep, HANDLE)> gate = rowsReadGate;
    // The work touches nothing of the page: `this` is for the effect, which
    // runs only while the page's window lives and the read was not stopped.
    m_rowsReader.Post([this, path, read, gate](HANDLE abortEvent) -> UiWorker::Effect {
        if (gate) gate(ReadStep::Before, abortEvent);
        auto rows = std::make_shared<ContactSearchCache>();
        rows->Read(path, [abortEvent] { return ::WaitForSingleObject(abortEvent, 0) == WAIT_OBJECT_0; });
        if (gate) gate(ReadStep::After, abortEvent);
        return [this, read, rows] { TakeRows(read, rows); };
    });
}

void CContact::TakeRows(unsigned read, std::shared_ptr<const ContactSearchCache> rows) {
    if (read != m_reads) return;
    m_readingMark.clear();
    // The rows carry the file's state from before they were read: a write
    // since makes the next fill read again.
    m_searchCache = std::move(rows);
    AwaitedFill awaited = std::move(m_awaited);
    m_awaited = AwaitedFill();
    const std::shared_ptr<RowFeed> feed = awaited.feed.lock();
    // The tree dropped that list (a newer one, its end): nothing goes on.
    if (feed == nullptr || feed->complete || m_tree.GetSafeHwnd() == nullptr) return;
    std::vector<size_t> places = awaited.wanted.PlacesIn(*m_searchCache);
    bool same = places.size() >= feed->next;
    for (size_t i = 0; same && i < feed->next; ++i) same = SameRow(m_searchCache->Row(places[i]), feed->At(i));
    if (same) {
        // The entries shown stay, with their scroll and selection; the rest
        // comes in slices. A contact deleted meanwhile stays uncounted.
        m_contactCount += static_cast<int>(places.size()) - static_cast<int>(feed->total);
        feed->total = places.size();
        feed->held = m_searchCache;
        feed->places = std::move(places);
        feed->first.clear();
        feed->complete = true;
        return;
    }
    // The file changed between the first entries and the read: the list is
    // made anew from the rows read.
    RowFeed whole;
    whole.held = m_searchCache;
    whole.places = std::move(places);
    whole.total = whole.places.size();
    ShowRows(awaited.wanted, std::move(whole), awaited.withSecretary, awaited.secretaryWhenEmpty);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
