// What every page and pop-up reads of the logged-in session the main window
// holds: the account, its contact database and the host's notice box. The
// page roles build on it; the main window implements them all and hands each
// page the one it needs when it makes it. User-interface thread only.
#pragma once

#include "core/ContactDatabase.h"
#include "core/KNAccountClient.h"

#include <afx/CString.h>

class CWnd;

namespace Kestrin {
namespace UI {
namespace Dialogs {

class ISessionRole {
public:
    // The logged-in account number; empty before the first login.
    virtual CString Account() const = 0;
    virtual CString WebBase() const = 0;
    // A copy, for a worker.
    virtual KNAccountClient AccountClient() const = 0;
    // The account's contact database; null until a login opened it.
    virtual ContactDatabase* GetContactDatabase() = 0;
    // The text in the host's first notice box, shown.
    virtual void ShowHostNotice(const CString& text) const = 0;
    // That box hidden again.
    virtual void HideHostNotice() const = 0;
    // The home location of a number from the location database file.
    virtual CString LookupNumberLocation(const CString& path, const CString& number) = 0;
    // The main window, for placing a pop-up beside it.
    virtual CWnd* Window() = 0;

protected:
    ~ISessionRole() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
