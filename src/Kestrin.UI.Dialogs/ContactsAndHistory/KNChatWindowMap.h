// The main window's chat windows, one per number: opening a number that has a
// window brings that window up, another number gets a new window. A window
// destroyed by its user leaves the map through the host's
// OnChatWindowDestroyed, which calls Forget.
#pragma once

#include <afx/CString.h>

#include <map>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IKNChatHost;
class KNChatDialog;

class KNChatWindowMap {
public:
    // The picture both sides of a chat show.
    static const char* const kChatPicture;

    KNChatWindowMap() = default;
    // Windows still open go with the map.
    ~KNChatWindowMap();
    KNChatWindowMap(const KNChatWindowMap&) = delete;
    KNChatWindowMap& operator=(const KNChatWindowMap&) = delete;

    // The number's window, shown and activated; a new one titled
    // "name(number)" when the number has none. Null when no window could be
    // made.
    KNChatDialog* Open(const CString& name, const CString& number, IKNChatHost* host);
    KNChatDialog* Find(const CString& number) const;
    // Drops the window from the map; its object is not touched.
    void Forget(KNChatDialog* window);
    // Destroys every window of the map; their hosts hear nothing of it.
    void DestroyAll();
    int Count() const { return static_cast<int>(m_windows.size()); }

private:
    std::map<CString, KNChatDialog*> m_windows;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
