// The worker threads a successful login starts for the main window: the
// system-message poll, the contact synchronisation and, once per run, the
// advertisement pages. Whoever implements them owns the threads and stops
// and joins them in Stop; the poll also ends at logout.
#pragma once

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IMainWindowThreads {
public:
    virtual void StartSysMsgPoll() = 0;
    virtual void StopSysMsgPoll() = 0;
    virtual void StartContactSync() = 0;
    virtual void StartAdvertThreads() = 0;
    // Every thread stopped and joined; called before the windows go.
    virtual void StopAll() = 0;

protected:
    ~IMainWindowThreads() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
