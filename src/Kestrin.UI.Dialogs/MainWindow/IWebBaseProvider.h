// What the skin chooser reads of the main window (built later): the web base
// address on which the skin packs' addresses are formed.
#pragma once

#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IWebBaseProvider {
public:
    virtual ~IWebBaseProvider() = default;
    // Ends in '/', e.g. "http://localhost:8090/".
    virtual CString WebBaseAddress() = 0;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
